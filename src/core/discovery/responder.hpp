#pragma once
// The UDP discovery responder: phones send "Android here" to the discovery
// port (4000) of one of the desktop's addresses and get "Windows here" back
// at that same port of theirs; each phone is recorded once in the device list.
//
// One socket per listed IPv4 address, bound to that address. Where the
// system does not hand broadcasts to such sockets (Linux), one more socket
// on the wildcard address takes broadcasts and lets the socket of the
// interface they arrived on answer them (see broadcast_receiver.hpp).

#include "net/interfaces.hpp"

#include <memory>
#include <vector>

namespace pelnor {

class Service;

class DiscoveryResponder {
public:
    explicit DiscoveryResponder(Service& service);
    ~DiscoveryResponder();

    // Binds one socket per listed IPv4 address, one after another, and starts
    // answering; an address that cannot be bound is logged and skipped. Runs
    // once, on the service thread. A discovery port of 0 turns the responder
    // off (tests of other subsystems).
    void start(const std::vector<NetInterface>& interfaces);

private:
    struct Impl;
    std::shared_ptr<Impl> m;  // shared with the receive loops, which may outlive this object
};

}  // namespace pelnor
