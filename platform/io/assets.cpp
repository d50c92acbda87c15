// Image headers read by hand: the headless runtime needs sizes, not pixels.
#include "platform/io/assets.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace bw {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isQuote(char c) { return c == '"' || c == '\''; }
bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

std::optional<float> svgLength(std::string_view tag, std::string_view attr) {
  if (attr.empty()) return std::nullopt;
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
    std::string digits(tag.substr(number, i - number));
    skipSpaces();
    if (tag.substr(i, 2) == "px") i += 2;
    skipSpaces();
    if (i >= tag.size() || !isQuote(tag[i])) continue;
    return std::strtof(digits.c_str(), nullptr);
  }
  return std::nullopt;
}

std::optional<Vec2> imagePixelSize(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "not found";
    return std::nullopt;
  }
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (in.gcount() >= 24 && std::equal(kPng, kPng + 8, head.begin())) {
    auto be32 = [&](size_t at) {
      return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
             uint32_t{head[at + 3]};
    };
    return Vec2{static_cast<float>(be32(16)), static_cast<float>(be32(20))};
  }
  in.clear();
  in.seekg(0);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  size_t start = text.find("<svg");
  size_t end = start == std::string::npos ? std::string::npos : text.find('>', start);
  if (end == std::string::npos) {
    error = "is neither a PNG nor an SVG file";
    return std::nullopt;
  }
  std::string tag = text.substr(start, end - start);
  auto w = svgLength(tag, "width");
  auto h = svgLength(tag, "height");
  if (!w || !h || *w <= 0.0f || *h <= 0.0f) {
    error = "has no width and height in pixels on its <svg> element";
    return std::nullopt;
  }
  return Vec2{*w, *h};
}

}  // namespace bw
