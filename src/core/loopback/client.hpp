#pragma once
// The loopback client: WebSocket connections from the desktop to its own
// "/ws" endpoint, one per interface. Their messages drive the connection
// badge and the new-message notice; the connection opened last is the
// channel through which POST /message forwards texts. Core-internal:
// includes Asio.

#include "config.hpp"
#include "frontend.hpp"
#include "log.hpp"
#include "net/beast.hpp"
#include "net/interfaces.hpp"
#include "service_state.hpp"
#include "state_update.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace pelnor {

class LoopbackConnection;

class LoopbackClient {
public:
    // Runs on `loop`; `state` tells whether the service counts as running.
    LoopbackClient(net::io_context::executor_type loop, const ServiceConfig& config, const Log& log, Frontend& frontend,
                   const ServiceState& state, StateUpdater update, InterfaceLister listInterfaces);
    ~LoopbackClient();

    // Schedules a walk over the interfaces after the WebSocket delay, if the
    // service counts as running; the connections go to the HTTP service's
    // `port`.
    void initialize(std::uint16_t port);

    // Sends a text through the channel, if there is one (see
    // LoopbackConnection::send).
    void forward(std::string text);
    // The connection opened last, if any.
    const LoopbackConnection* channel() const { return m_channel.get(); }

    // Whether "address:port" is the local end of one of this client's open
    // connections, that is, whether a server-side connection with that peer
    // is the service talking to itself.
    bool isOwnEndpoint(const std::string& endpoint) const;

private:
    struct Timers;
    struct Attempt;

    // What initialize does, again after a retry.
    void scheduleWalk();
    void connectAll();
    void connect(const std::string& address);
    // Every message a loopback connection receives raises the notice.
    void handleNewMessage(const std::string& text);
    // The first error or end of a connection, or a failed listing: one more
    // walk after the retry delay, while the service counts as running.
    void retry();
    void after(std::chrono::milliseconds delay, void (LoopbackClient::*work)());

    net::io_context::executor_type m_loop;
    const ServiceConfig& m_config;
    const Log& m_log;
    Frontend& m_frontend;
    const ServiceState& m_state;
    StateUpdater m_update;
    InterfaceLister m_listInterfaces;
    std::uint16_t m_port = 0;
    std::shared_ptr<LoopbackConnection> m_channel;  // the connection opened last
    std::unique_ptr<Timers> m_timers;
    std::multiset<std::string> m_ownEndpoints;
};

}  // namespace pelnor
