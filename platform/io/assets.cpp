// Image headers read by hand: the headless runtime needs sizes, not pixels.
#include "platform/io/assets.h"

#include <algorithm>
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

// `p` lies in `base` (both resolved): `base` itself or below it.
bool within(const std::filesystem::path& base, const std::filesystem::path& p) {
  std::filesystem::path rel = p.lexically_relative(base);
  return !rel.empty() && *rel.begin() != "..";
}

// Whether the path `root / rel` could lead anywhere but where it reads: a
// ".." step (the system takes it after following the link before it), or a
// link among the parts that exist. With neither, the written path is the
// answer; this spares resolving every path, which is slow in the browser's
// file system.
bool mayLeadElsewhere(const std::filesystem::path& root, const std::filesystem::path& rel) {
  std::error_code ec;
  std::filesystem::path at = root;
  for (const auto& part : rel) {
    if (part == "..") return true;
    if (part == "." || part.empty()) continue;
    at /= part;
    std::filesystem::file_status st = std::filesystem::symlink_status(at, ec);
    if (std::filesystem::is_symlink(st)) return true;
    if (ec || !std::filesystem::exists(st)) return false;  // nothing below a missing part exists
  }
  return false;
}

// Where `p` really is once the system follows its links and ".." steps, as
// the open would; empty when it cannot be followed (a loop of links).
std::filesystem::path followed(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(p, ec);
  return ec ? std::filesystem::path() : real;
}

// How many times `attr` appears in an <svg ...> tag as an attribute name
// (after whitespace, before an '=').
int attributeCount(std::string_view tag, std::string_view attr) {
  int n = 0;
  for (size_t at = tag.find(attr, 1); at != std::string_view::npos; at = tag.find(attr, at + 1)) {
    if (!isSpace(tag[at - 1])) continue;
    size_t i = at + attr.size();
    while (i < tag.size() && isSpace(tag[i])) ++i;
    n += i < tag.size() && tag[i] == '=';
  }
  return n;
}

// Elements (a '<' and a letter) in an SVG file's text.
std::size_t elementCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    char c = text[i + 1];
    n += text[i] == '<' && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
  }
  return n;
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

std::optional<std::filesystem::path> fileInside(const std::filesystem::path& root, const char* folder,
                                                std::string_view name, std::string& error) {
  error = assetNameProblem(name);
  if (!error.empty()) return std::nullopt;
  std::filesystem::path rel = std::string_view(folder) == "."
                                  ? std::filesystem::path(name)
                                  : std::filesystem::path(folder) / std::filesystem::path(name);
  if (!mayLeadElsewhere(root, rel)) return (root / rel).lexically_normal();
  // Through a link: the root is resolved once, then the folder and the file
  // must lie inside it, and the path opened is the one checked.
  std::filesystem::path base = followed(root);
  std::filesystem::path dir = followed(root / folder);
  std::filesystem::path real = followed(root / rel);
  if (base.empty() || dir.empty() || real.empty()) {
    error = "cannot be followed (a loop of symbolic links)";
  } else if (!within(base, dir)) {
    error = "is in " + std::string(folder) + "/, which leads outside the asset folder (through a link)";
  } else if (!within(dir, real)) {
    error = "leads outside its folder (through a link)";
  }
  if (!error.empty()) return std::nullopt;
  return real;
}

std::optional<std::filesystem::path> AssetPaths::locate(const char* folder, std::string_view name, std::string& error,
                                                        bool useFallback) const {
  auto here = fileInside(root, folder, name, error);
  if (!here) return std::nullopt;
  if (!useFallback || fallback.empty()) return here;
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(*here, ec))) return here;
  auto there = fileInside(fallback, folder, name, error);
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
  if (!mayLeadElsewhere(root, std::filesystem::path("scenes") / std::filesystem::path(name))) return file;
  // Judged, and opened, where the system would take it: a ".." after a link
  // steps back from the link's target, not from the link.
  std::filesystem::path real = followed(file);
  for (const std::filesystem::path& top : {root, fallback}) {
    if (top.empty()) continue;
    std::filesystem::path base = followed(top);
    std::filesystem::path dir = followed(top / "scenes");
    if (!real.empty() && !base.empty() && within(base, dir) && within(dir, real)) return real;
  }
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
  return imagePixelSizeOf(text, error);
}

std::optional<Vec2> imagePixelSizeOf(std::string_view text, std::string& error) {
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  std::optional<Vec2> size;
  if (text.size() >= 24 && std::equal(kPng, kPng + 8, text.begin(),
                                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
    auto be32 = [&](size_t at) {
      return (uint32_t{byte(at)} << 24) | (uint32_t{byte(at + 1)} << 16) | (uint32_t{byte(at + 2)} << 8) |
             uint32_t{byte(at + 3)};
    };
    size = Vec2{static_cast<float>(be32(16)), static_cast<float>(be32(20))};
  } else {
    size_t start = text.find("<svg");
    size_t end = start == std::string::npos ? std::string::npos : text.find('>', start);
    if (end == std::string::npos) {
      error = "is neither a PNG nor an SVG file";
      return std::nullopt;
    }
    std::string_view tag = text.substr(start, end - start);
    // The rasteriser reads the tag for itself: given a second width or
    // height it might take another than this, and a raster of a size no
    // check has seen.
    if (attributeCount(tag, "width") > 1 || attributeCount(tag, "height") > 1) {
      error = "has more than one width or height on its <svg> element";
      return std::nullopt;
    }
    // The rasteriser's time grows with the shapes and the bytes: the game's
    // largest sprite is 18 KB of 130 elements.
    if (text.size() > kMaxSvgBytes) {
      error = "is an SVG of " + std::to_string(text.size() >> 10) + " KB: an SVG sprite is at most " +
              std::to_string(kMaxSvgBytes >> 10) + " KB";
      return std::nullopt;
    }
    if (std::size_t n = elementCount(text); n > kMaxSvgElements) {
      error = "has " + std::to_string(n) + " elements: an SVG sprite has at most " + std::to_string(kMaxSvgElements);
      return std::nullopt;
    }
    auto w = svgLength(tag, "width");
    auto h = svgLength(tag, "height");
    if (!w || !h || !(*w > 0.0f) || !(*h > 0.0f)) {
      error = "has no width and height in pixels on its <svg> element";
      return std::nullopt;
    }
    size = Vec2{*w, *h};
  }
  // Decoding takes four bytes a pixel at the header's size, whatever the
  // file's own size: a 68-byte PNG may claim 65536 x 30000.
  auto side = [](float v) { return std::to_string(static_cast<long long>(std::min(v, 1e15f))); };
  if (!(size->x > 0.0f) || !(size->y > 0.0f) || size->x > static_cast<float>(kMaxImageSide) ||
      size->y > static_cast<float>(kMaxImageSide)) {
    error = "is " + side(size->x) + " x " + side(size->y) + " pixels: an image is at most " +
            std::to_string(kMaxImageSide) + " pixels on a side";
    return std::nullopt;
  }
  return size;
}

}  // namespace bw
