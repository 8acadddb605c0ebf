#pragma once
// GET /ws: the WebSocket endpoint. Greets every client and echoes its messages.

#include "context.hpp"
#include "http/exchange.hpp"
#include "http/response.hpp"

namespace pelnor {

class LoopbackClient;

// Texts from the service's own loopback connections are echoed but not
// listed again: POST /message has listed them.
awaitable<Response> serveWebSocket(const Context& context, const LoopbackClient& loopback, Exchange& exchange);

}  // namespace pelnor
