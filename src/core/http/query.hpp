#pragma once
// A value of a request target's query ("/x?a=1&b=%20"), percent-decoded
// ('+' is a space, as forms write it); none when the name is absent or its
// value is not valid percent-encoding.

#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

std::optional<std::string> queryValue(std::string_view target, std::string_view name);

}  // namespace pelnor
