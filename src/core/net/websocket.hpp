#pragma once
// Beast's WebSocket stream for the core's two WebSocket ends: the "/ws"
// endpoint and the loopback connection. Core-internal: includes Beast.

#include "net/beast.hpp"

#include <boost/beast/websocket.hpp>

namespace pelnor {

namespace websocket = beast::websocket;

// A read error that is the end of an open connection rather than a fault,
// so not worth a log line.
bool isPlainEnd(const beast::error_code& ec);

}  // namespace pelnor
