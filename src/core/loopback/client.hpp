#pragma once
// The loopback client: WebSocket connections from the desktop to its own
// "/ws" endpoint, one per interface. Their messages drive the connection
// badge and the new-message notice.

#include <memory>

namespace pelnor {

class Service;

class LoopbackClient {
public:
    explicit LoopbackClient(Service& service);
    ~LoopbackClient();

    // Schedules a walk over the interfaces after the WebSocket delay, if the
    // service counts as running.
    void initialize();

private:
    void connectAll();

    Service& m_service;
    struct Timers;
    std::unique_ptr<Timers> m_timers;
};

}  // namespace pelnor
