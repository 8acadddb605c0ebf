#pragma once
// How the service answers with one of its own web pages.

#include "http/response.hpp"

#include <string_view>

namespace pelnor {

// `html` as text/html, never cached, allowed its own inline script and style
// and requests to its own origin, and nothing else: no other site's
// scripts, frames, fonts or form targets.
Response pageAnswer(http::status status, std::string_view html);

}  // namespace pelnor
