#pragma once
// Web pages built into the binary from the project's web/ folder
// (generated sources, see cmake/embed_file.cmake).

#include <string_view>

namespace pelnor::web {

// web/send.html, byte for byte, with the parts it includes.
std::string_view sendPageHtml();

// web/desktop.html, likewise.
std::string_view desktopPageHtml();

// web/not_found.html, likewise.
std::string_view notFoundPageHtml();

}  // namespace pelnor::web
