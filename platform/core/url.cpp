/*
 * Percent-encodes text byte by byte, tests host names against a small character set, and reads
 * stored settings as numbers.
 */
#include "platform/core/url.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/settings.h"

namespace bw {

std::string percentEncode(std::string_view value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High four bits first, then the low four: a space, 0x20, becomes %20.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

bool isPlainHost(std::string_view host) {
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  for (unsigned char c : host) {
    if (!std::isalnum(c) && c != '.' && c != '-') return false;
  }
  return true;
}

double Settings::number(std::string_view key, double fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  // The whole text must parse: "12px" stops early and "" reads nothing, so both give the fallback.
  return (end && *end == '\0' && end != it->second.c_str()) ? v : fallback;
}

}  // namespace bw
