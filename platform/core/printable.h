// Text from a file, made safe to print: standard library only, so every
// layer (the log, the readers, the sound recipe reader) can use it.
#pragma once

#include <string>
#include <string_view>

namespace bw {

/// `text` with its control characters written out ("\n", "\x1b",
/// "\u009b"), so a name or value from a file can never break a message's
/// line or colour a terminal; the rest is kept as it is.
std::string printable(std::string_view text);

}  // namespace bw
