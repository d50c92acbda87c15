// Bounded, non-throwing file reads: see bounded_file.h.
#include "platform/io/bounded_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace bw {
namespace {

std::string tooLarge(std::uintmax_t cap) { return "is larger than " + capWords(cap) + ", too large for an asset"; }

// Turns an error code into words that read on after a file name. The comparisons go through
// std::errc, so codes from the filesystem calls and the errno wrapped in readBoundedFile meet the
// same cases.
std::string errorWords(const std::error_code& ec) {
  if (ec == std::errc::filename_too_long) return "has a name too long for the file system";
  if (ec == std::errc::permission_denied) return "cannot be read (permission denied)";
  if (ec == std::errc::too_many_symbolic_link_levels) return "is a loop of symbolic links";
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) return "not found";
  return "cannot be read (" + ec.message() + ")";
}

struct FileCloser {
  // unique_ptr calls its deleter only for a non-null pointer, so a failed fopen does not reach
  // fclose.
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Picks the largest unit that divides the size exactly, so nothing is rounded: 2097152 gives "2
// MB", 1572864 gives "1536 KB" and 1000 gives "1000 bytes".
std::string capWords(std::uintmax_t bytes) {
  if (bytes % (std::uintmax_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes % (std::uintmax_t{1} << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

std::string fileProblem(const std::filesystem::path& file, std::uintmax_t cap) {
  std::error_code ec;
  std::filesystem::file_status st = std::filesystem::status(file, ec);
  // status follows links, so a link whose target is gone ends here too. The test comes before ec
  // because a missing file may set ec as well.
  if (st.type() == std::filesystem::file_type::not_found) return "not found";
  if (ec) return errorWords(ec);
  if (st.type() == std::filesystem::file_type::directory) return "is a folder, not a file";
  if (st.type() != std::filesystem::file_type::regular) return "is not a regular file (a device, a pipe or a socket)";
  // Asked only once the type is known to be regular: a device or a pipe has no useful size to hold
  // against the cap.
  std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return errorWords(ec);
  if (size > cap) return tooLarge(cap);
  return {};
}

bool readBoundedFile(const std::filesystem::path& file, std::string& out, std::string& error, std::uintmax_t cap) {
  out.clear();
  error = fileProblem(file, cap);
  if (!error.empty()) return false;
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
  if (!f) {
    error = errorWords(std::error_code(errno, std::generic_category()));
    return false;
  }
  // The size was checked, but a file may grow while it is read: stop one
  // chunk past the cap whatever it does.
  std::array<char, 64 * 1024> chunk{};
  while (true) {
    // A short count means the end of the file or an error, and ferror below tells them apart. A
    // 130 KB file takes reads of 64, 64 and 2 KB; one of exactly 128 KB needs a third read that
    // returns 0.
    std::size_t n = std::fread(chunk.data(), 1, chunk.size(), f.get());
    out.append(chunk.data(), n);
    if (out.size() > cap) {
      out.clear();
      error = tooLarge(cap);
      return false;
    }
    if (n < chunk.size()) break;
  }
  if (std::ferror(f.get())) {
    out.clear();
    error = "cannot be read";
    return false;
  }
  return true;
}

namespace {
std::string cutText(std::string_view text, std::size_t shown, std::size_t slack) {
  // For shortName the slack keeps a cut name from growing: 60 bytes stay whole, while 61 become 40
  // plus the 19 of "... (61 characters)".
  if (text.size() <= shown + slack) return std::string(text);
  return std::string(text.substr(0, shown)) + "... (" + std::to_string(text.size()) + " characters)";
}
}  // namespace

std::string shortName(std::string_view text) { return printable(cutText(text, 40, 20)); }

std::string shownPath(const std::filesystem::path& file) { return cutText(file.string(), 4096, 0); }

JsonDepth jsonDepth(std::string_view text, int limit) {
  JsonDepth d;
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so an escaped quote does not close the string and an
        // escaped backslash does not escape the quote after it.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == ',') {
      ++d.values;
    } else if (c == '[' || c == '{') {
      ++d.values;
      ++depth;
      if (depth > d.deepest) d.deepest = depth;
      if (depth > limit && d.tooDeepAt == std::string_view::npos) d.tooDeepAt = i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  // Adds the outermost value, which no comma or bracket precedes. [1,{"a":2}] gives one comma, two
  // brackets and this one: 4, the exact number. [] gives 2, one too many, so the result is an
  // upper bound.
  if (!text.empty()) ++d.values;
  return d;
}

std::pair<std::string, std::size_t> overflowingNumber(std::string_view text, std::string_view libraryMessage) {
  static constexpr std::string_view kLead = "parsing '";
  std::size_t at = libraryMessage.find(kLead);
  if (at == std::string_view::npos) return {"", 0};
  at += kLead.size();
  std::size_t end = libraryMessage.find('\'', at);
  std::string number(libraryMessage.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
  std::size_t where = number.empty() ? std::string_view::npos : text.find(number);
  return {number, where == std::string_view::npos ? 0 : lineOfOffset(text, where)};
}

std::size_t lineOfOffset(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  // Only newlines before the offset count, so a newline belongs to the line it ends. An offset
  // past the end gives the last line.
  for (std::size_t i = 0; i < std::min(offset, text.size()); ++i) line += text[i] == '\n';
  return line;
}

}  // namespace bw
