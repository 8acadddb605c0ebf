#pragma once
// The loopback client: WebSocket connections from the desktop to its own
// "/ws" endpoint, one per interface. Their messages drive the connection
// badge and the new-message notice; the connection opened last is the
// channel through which POST /message forwards texts.

#include <chrono>
#include <memory>
#include <set>
#include <string>

namespace pelnor {

class Service;

class LoopbackClient {
public:
    explicit LoopbackClient(Service& service);
    ~LoopbackClient();

    // Schedules a walk over the interfaces after the WebSocket delay, if the
    // service counts as running.
    void initialize();

    // Whether "address:port" is the local end of one of this client's open
    // connections, that is, whether a server-side connection with that peer
    // is the service talking to itself.
    bool isOwnEndpoint(const std::string& endpoint) const;

private:
    struct Timers;
    struct Attempt;

    void connectAll();
    void connect(const std::string& address);
    // Every message a loopback connection receives raises the notice.
    void handleNewMessage(const std::string& text);
    // The first error or end of a connection, or a failed listing: one more
    // walk after the retry delay, while the service counts as running.
    void retry();
    void after(std::chrono::milliseconds delay, void (LoopbackClient::*work)());

    Service& m_service;
    std::unique_ptr<Timers> m_timers;
    std::multiset<std::string> m_ownEndpoints;
};

}  // namespace pelnor
