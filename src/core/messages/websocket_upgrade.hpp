#pragma once
// What GET /ws decides from the request header alone, before it takes the
// connection over: our upgrade rules with their refusal pages, and the
// Sec-WebSocket-Accept value of the answer. Core-internal: includes Beast.

#include "http/response.hpp"
#include "net/beast.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace pelnor {

// The refusal of a request that may not upgrade (404 for what is no
// WebSocket request at all, 400 for one that is malformed), checked in the
// rules' order; none when it may upgrade.
std::optional<Response> refuseUpgrade(const http::request_header<>& request);

// The Sec-WebSocket-Accept value for a key (RFC 6455, section 4.2.2).
std::string acceptValue(std::string_view key);

}  // namespace pelnor
