#pragma once
// Broadcast requests on systems whose interface sockets never see them.
//
// Linux delivers a datagram sent to a broadcast address (a subnet's or
// 255.255.255.255) only to sockets bound to the wildcard address, never to
// one bound to an interface address, and phones look for the desktop by
// broadcast. The receiver is one wildcard socket on the discovery port that
// passes on only datagrams whose destination was a broadcast address,
// together with the index of the interface they arrived on, so that the
// socket of that interface can answer. A unicast datagram that reaches it
// (sent to an address without a socket of its own) is dropped: unicast goes
// to the most specific bound socket, so an address that has its own socket
// never shows up here.

#include "log.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pelnor::discovery {

struct Broadcast {
    std::string_view payload;
    boost::asio::ip::udp::endpoint sender;
    unsigned interfaceIndex = 0;
};

using BroadcastHandler = std::function<void(const Broadcast&)>;

// Whether this system needs the receiver at all.
bool broadcastsNeedOwnSocket();

// Binds the wildcard address and `port` (address reuse on, so the interface
// sockets on the same port coexist with it) and hands every broadcast to
// `handler` on the event loop until the process ends. Throws when the socket
// cannot be made. A failure inside `handler` is reported and the next
// datagram is taken.
void receiveBroadcasts(boost::asio::io_context::executor_type loop, std::uint16_t port, BroadcastHandler handler,
                       Log log);

// The system's index of the interface a listing names, also when the listing
// shows an address label such as "eth0:1"; 0 when there is none.
unsigned interfaceIndex(const std::string& name);

}  // namespace pelnor::discovery
