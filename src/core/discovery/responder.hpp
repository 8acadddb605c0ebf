#pragma once
// The UDP discovery responder: phones send "Android here" to the discovery
// port (4000) of one of the desktop's addresses and get "Windows here" back
// at that same port of theirs; each phone is recorded once in the device list.
//
// One socket per listed IPv4 address, bound to that address. Where the
// system does not hand broadcasts to such sockets (Linux), one more socket
// on the wildcard address takes broadcasts and lets the socket of the
// interface they arrived on answer them (see broadcast_receiver.hpp).
// Core-internal: includes Asio.

#include "config.hpp"
#include "log.hpp"
#include "net/beast.hpp"
#include "net/interfaces.hpp"
#include "service_state.hpp"
#include "state_update.hpp"

#include <memory>
#include <vector>

namespace pelnor {

class DiscoveryResponder {
public:
    // Runs on `loop`; finds known phones in `state`'s device list and reports
    // new ones through `update`.
    DiscoveryResponder(net::io_context::executor_type loop, const ServiceConfig& config, const Log& log,
                       const ServiceState& state, StateUpdater update);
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
