#pragma once
// Text put into an HTML page: the characters that could end an element or
// an attribute are written as references.

#include <string>
#include <string_view>

namespace pelnor {

std::string escapeHtml(std::string_view text);

}  // namespace pelnor
