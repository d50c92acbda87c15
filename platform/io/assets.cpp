// Image headers read by hand: the headless runtime needs sizes, not pixels.
#include "platform/io/assets.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace bw {
namespace {

std::optional<float> svgLength(const std::string& tag, const char* attr) {
  std::regex re(std::string("\\s") + attr + "\\s*=\\s*[\"']\\s*([0-9.]+)\\s*(px)?\\s*[\"']");
  std::smatch m;
  if (!std::regex_search(tag, m, re)) return std::nullopt;
  return std::strtof(m[1].str().c_str(), nullptr);
}

}  // namespace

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
