#pragma once
// Percent-decoding (RFC 3986): "%XX" is the byte of the hex digits XX, any
// other character itself; with `plusIsSpace`, '+' is a space, as forms and
// queries write it. None when a '%' is not followed by two hex digits.

#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

std::optional<std::string> percentDecoded(std::string_view text, bool plusIsSpace = false);

}  // namespace pelnor
