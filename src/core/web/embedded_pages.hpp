#pragma once
// Web pages built into the binary from the project's web/ folder
// (generated sources, see cmake/embed_file.cmake).

#include <string_view>

namespace pelnor::web {

// web/send.html, byte for byte.
std::string_view sendPageHtml();

}  // namespace pelnor::web
