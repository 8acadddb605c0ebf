/*
 * Tells the ordinary end of a WebSocket connection from a fault.
 */
#include "net/websocket.hpp"

namespace pelnor {

bool isPlainEnd(const beast::error_code& ec) {
    // A close frame, EOF, reset, abort, broken pipe or a cancelled operation all count as a plain
    // end.
    return ec == websocket::error::closed || ec == net::error::eof || ec == net::error::connection_reset ||
           ec == net::error::connection_aborted || ec == net::error::broken_pipe || ec == net::error::operation_aborted;
}

}  // namespace pelnor
