// Building web addresses safely: query values are percent-encoded, so a
// setting can never add keys or change the path.
#pragma once

#include <string>
#include <string_view>

namespace bw {

/// The parent's corner, as an address a script opens: it goes through the
/// same URL guard (the parental gate) as a web address, and the guard's
/// owner opens the corner for it instead of leaving the game.
inline constexpr std::string_view kParentsCornerAddress = "bus-workshop:parents";

/// Percent-encode everything but the unreserved characters (A-Z a-z 0-9 - . _ ~).
std::string percentEncode(std::string_view value);

/// True for a plain host name: letters, digits, dots and hyphens only.
bool isPlainHost(std::string_view host);

}  // namespace bw
