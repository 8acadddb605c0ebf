// Windows delivers a broadcast to the sockets bound to the address of the
// interface it arrived on, so the per-address sockets see every request and
// no receiver of its own is needed.

#include "discovery/broadcast_receiver.hpp"

#include <stdexcept>

namespace pelnor::discovery {

bool broadcastsNeedOwnSocket() { return false; }

void receiveBroadcasts(boost::asio::io_context::executor_type, std::uint16_t, BroadcastHandler, Log) {
    throw std::logic_error("broadcasts reach the interface sockets here");
}

unsigned interfaceIndex(const std::string&) { return 0; }

}  // namespace pelnor::discovery
