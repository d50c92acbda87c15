// Image headers read by hand: the headless runtime needs sizes, not pixels.
#include "platform/io/assets.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/io/bounded_file.h"

namespace bw {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isQuote(char c) { return c == '"' || c == '\''; }
// Signs and exponents are left out, so "-5" or "1e3" does not read as a length.
bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

constexpr std::size_t kMaxNamePart = 255;  // bytes in one file name (NAME_MAX)
constexpr std::size_t kMaxName = 1024;     // bytes in a whole asset name

// `file` lies inside `folder` once links are followed (both exist).
bool staysInside(const std::filesystem::path& folder, const std::filesystem::path& file) {
  std::error_code ec;
  // Only a link can take a path that is inside as written somewhere else:
  // with no link below the folder, the written path is the answer. This
  // spares resolving every path, which is slow in the browser's file system.
  std::filesystem::path written = file.lexically_normal().lexically_relative(folder.lexically_normal());
  // An empty result means no relative path could be formed, ".." means the file is outside as
  // written, and "." is the folder itself. These go on to the full check below.
  if (!written.empty() && *written.begin() != ".." && *written.begin() != ".") {
    bool linked = false;
    std::filesystem::path at = folder;
    for (const auto& part : written) {
      at /= part;
      // symlink_status looks at the link itself, where status would follow it. Each step of the
      // path is tested because a folder on the way can be a link too.
      if (std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) {
        linked = true;
        break;
      }
    }
    if (!linked && !ec) return true;
  }
  // Both sides are resolved, so a link in the folder's own path does not make them differ. With
  // the folder at /data/game, a file resolving to /data/other/a.png gives ../other/a.png and is
  // refused.
  std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
  if (ec) return false;
  std::filesystem::path rel = real.lexically_relative(base);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

// Judges the text alone and never touches the disk. The result is worded to follow the name in a
// message.
std::string assetNameProblem(std::string_view name) {
  if (name.empty()) return "has no name";
  if (name.size() > kMaxName) {
    return "has a name too long (" + std::to_string(name.size()) + " characters; at most " + std::to_string(kMaxName) +
           ")";
  }
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "has a control character in its name";
  }
  if (name.front() == '/') return "is an absolute path: asset names are relative to their folder";
  std::size_t start = 0;
  // The <= admits one last empty part when the name ends in a slash. For "a/b" the parts start at
  // 0 and 2, then start becomes 4 and the loop ends.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    // Only a whole part equal to ".." is refused; "a..b" passes.
    if (part == "..") return "has a \"..\" step: asset names stay inside their folder";
    if (part.size() > kMaxNamePart) {
      return "has a name too long for a file (" + std::to_string(part.size()) + " characters in one part; at most " +
             std::to_string(kMaxNamePart) + ")";
    }
    start = end + 1;
  }
  return {};
}

std::optional<std::filesystem::path> fileInside(const std::filesystem::path& folder, std::string_view name,
                                                std::string& error) {
  error = assetNameProblem(name);
  // This must come before the join, because joining an absolute path would replace the folder
  // altogether.
  if (!error.empty()) return std::nullopt;
  std::filesystem::path file = (folder / std::filesystem::path(name)).lexically_normal();
  std::error_code ec;
  // A link whose target is missing still counts as present, so it is checked too. A file that does
  // not exist is returned without an error, and its absence shows up when it is read.
  bool present = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
  if (present && !staysInside(folder, file)) {
    error = "leads outside its folder (through a link)";
    return std::nullopt;
  }
  return file;
}

std::optional<std::filesystem::path> AssetPaths::locate(const char* folder, std::string_view name, std::string& error,
                                                        bool useFallback) const {
  auto here = fileInside(root / folder, name, error);
  // A name refused under root ends the search; the fallback is tried only for a file that is
  // absent.
  if (!here) return std::nullopt;
  if (!useFallback || fallback.empty()) return here;
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(*here, ec))) return here;
  // When neither folder has the file, the result is the fallback's path, so callers still have to
  // check that it exists.
  auto there = fileInside(fallback / folder, name, error);
  if (!there) return std::nullopt;
  return there;
}

std::optional<std::filesystem::path> AssetPaths::sceneFile(std::string_view name, std::string& error) const {
  std::string plain = assetNameProblem(name);
  // Only the ".." steps are let through here, to be judged by where they lead.
  if (!plain.empty() && plain.find("\"..\"") == std::string::npos) {
    error = plain;
    return std::nullopt;
  }
  std::filesystem::path file = scenes() / std::filesystem::path(name);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return file;  // reported as not found
  if (staysInside(scenes(), file) || (!fallback.empty() && staysInside(fallback / "scenes", file))) return file;
  error = "leads outside the scenes folder";
  return std::nullopt;
}

// Drops the reason for a refusal; call locate directly when it is needed.
std::filesystem::path AssetPaths::resolve(const char* folder, std::string_view name) const {
  std::string error;
  return locate(folder, name, error).value_or(std::filesystem::path());
}

std::optional<float> svgLength(std::string_view tag, std::string_view attr) {
  if (attr.empty()) return std::nullopt;
  // Starting at 1 keeps tag[at - 1] in range. Each failed match continues the search one character
  // further on.
  for (size_t at = tag.find(attr, 1); at != std::string_view::npos; at = tag.find(attr, at + 1)) {
    if (!isSpace(tag[at - 1])) continue;  // part of a longer name, such as stroke-width
    size_t i = at + attr.size();
    auto skipSpaces = [&] {
      while (i < tag.size() && isSpace(tag[i])) ++i;
    };
    skipSpaces();
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    skipSpaces();
    if (i >= tag.size() || !isQuote(tag[i])) continue;
    ++i;
    skipSpaces();
    size_t number = i;
    while (i < tag.size() && isNumberChar(tag[i])) ++i;
    if (i == number) continue;
    // strtof needs a terminated string, which a view into the tag is not.
    std::string digits(tag.substr(number, i - number));
    skipSpaces();
    if (tag.substr(i, 2) == "px") i += 2;
    skipSpaces();
    // Requiring the quote right after the number or px is what rejects "120%" and "3em". For
    // width=" 120px " the steps read 120, skip px and the space, and arrive at the quote.
    if (i >= tag.size() || !isQuote(tag[i])) continue;
    return std::strtof(digits.c_str(), nullptr);
  }
  return std::nullopt;
}

std::optional<Vec2> imagePixelSize(const std::filesystem::path& file, std::string& error) {
  std::string text;
  if (!readBoundedFile(file, text, error)) return std::nullopt;
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  // The type is decided by the leading bytes, not the file extension. 24 bytes cover the
  // signature, the first chunk's length and type, and the width and height at offsets 16 and 20.
  if (text.size() >= 24 && std::equal(kPng, kPng + 8, text.begin(),
                                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
    // PNG stores integers with the high byte first: 00 00 01 2C is 256 + 44 = 300.
    auto be32 = [&](size_t at) {
      return (uint32_t{byte(at)} << 24) | (uint32_t{byte(at + 1)} << 16) | (uint32_t{byte(at + 2)} << 8) |
             uint32_t{byte(at + 3)};
    };
    return Vec2{static_cast<float>(be32(16)), static_cast<float>(be32(20))};
  }
  size_t start = text.find("<svg");
  size_t end = start == std::string::npos ? std::string::npos : text.find('>', start);
  if (end == std::string::npos) {
    error = "is neither a PNG nor an SVG file";
    return std::nullopt;
  }
  std::string tag = text.substr(start, end - start);
  auto w = svgLength(tag, "width");
  auto h = svgLength(tag, "height");
  // A missing or unreadable length and a zero one end the same way, so an SVG size returned here
  // is positive on both axes.
  if (!w || !h || *w <= 0.0f || *h <= 0.0f) {
    error = "has no width and height in pixels on its <svg> element";
    return std::nullopt;
  }
  return Vec2{*w, *h};
}

}  // namespace bw
