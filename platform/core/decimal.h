// Decimal numbers as text, the same in every build and locale: the readers
// of the game's files and its ad log lines use these rather than the C++
// library's floating-point from_chars/to_chars, which the web build's C++
// library (LLVM 14's) does not have.
#pragma once

#include <string>
#include <string_view>

namespace bw {

/// Read `token`, all of it, as a decimal number (digits, an optional '-',
/// '.', exponent): false for anything else, leading spaces, '+' and
/// hexadecimal included. Infinity and NaN read as themselves.
bool readDecimal(std::string_view token, double& value);

/// The shortest decimal text that reads back as `value`: 10, 2.5, 1e+20.
std::string writeDecimal(double value);

/// The forms used where the C++ library has no floating-point from_chars or
/// to_chars, built everywhere so that the desktop's tests check them too.
bool readDecimalByStrtod(std::string_view token, double& value);
std::string writeDecimalByPrintf(double value);

}  // namespace bw
