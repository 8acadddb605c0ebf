#pragma once
// A WebSocket message as text, the form log lines, echoes and the Messages
// list show: a text message unchanged; a binary message as its bytes in
// decimal, separated by a comma and a blank, inside square brackets.

#include <string>
#include <string_view>

namespace pelnor {

std::string messageAsText(std::string_view payload, bool binary);

}  // namespace pelnor
