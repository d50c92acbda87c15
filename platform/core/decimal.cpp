// Decimal numbers as text: see decimal.h.
#include "platform/core/decimal.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace bw {

bool readDecimalByStrtod(std::string_view token, double& value) {
  // strtod reads the same decimals (the game never changes the C locale);
  // what it takes beyond them (leading spaces or '+', hexadecimal) is
  // refused first.
  if (token.empty()) return false;
  if (token.front() != '-' && token.front() != '.' && !std::isdigit(static_cast<unsigned char>(token.front()))) {
    return false;
  }
  if (token.find_first_of("xXpP") != std::string_view::npos) return false;
  std::string text(token);
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

std::string writeDecimalByPrintf(double value) {
  // The shortest of the fewest significant digits that read back (%g, which
  // may choose an exponent: 1e+01) and the fewest decimals that do (%f: 10).
  auto shortest = [value](const char* format, int most) {
    char buf[400];  // %f of the largest double has 309 digits
    for (int digits = 0; digits <= most; ++digits) {
      std::snprintf(buf, sizeof buf, format, digits, value);
      if (std::strtod(buf, nullptr) == value) break;
    }
    return std::string(buf);
  };
  std::string scientific = shortest("%.*g", 17);
  std::string fixed = shortest("%.*f", 17);
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

bool readDecimal(std::string_view token, double& value) {
#if defined(__cpp_lib_to_chars)
  if (token.empty()) return false;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  return ec == std::errc() && end == token.data() + token.size();
#else
  return readDecimalByStrtod(token, value);
#endif
}

std::string writeDecimal(double value) {
#if defined(__cpp_lib_to_chars)
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
#else
  return writeDecimalByPrintf(value);
#endif
}

}  // namespace bw
