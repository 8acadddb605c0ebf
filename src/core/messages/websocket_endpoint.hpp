#pragma once
// GET /ws: the WebSocket endpoint. Greets every client and echoes its messages.

#include "http/exchange.hpp"
#include "http/response.hpp"

namespace pelnor {

awaitable<Response> serveWebSocket(Exchange& exchange);

}  // namespace pelnor
