#pragma once
// The service: one event loop on its own thread that runs the HTTP service,
// the discovery responder and the loopback client. Handlers run one at a
// time on that loop, so nothing here is locked. Only an upload's disk work
// runs elsewhere (diskThreads), on data no other handler touches.

#include "clock.hpp"
#include "config.hpp"
#include "frontend.hpp"
#include "log.hpp"
#include "memory_budget.hpp"
#include "net/interfaces.hpp"
#include "service_state.hpp"

#include <cstdint>
#include <memory>

namespace boost::asio {
class io_context;
class thread_pool;
}  // namespace boost::asio

namespace pelnor {

class HttpServer;
class DiscoveryResponder;
class LoopbackClient;

class Service {
public:
    Service(ServiceConfig config, Frontend& frontend, const Log& log, Clock& clock = systemClock(),
            InterfaceLister listInterfaces = listNetInterfaces);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Runs the start hook, then the event loop until stop(). Call on the
    // thread that is to be the service thread.
    void run();
    // Any thread: ends run() soon after.
    void stop();

    // The start hook: Downloads directory, running flag, then after the start
    // delay discoverDevices and startHttpServer.
    void start();
    void discoverDevices();
    void startHttpServer();
    void initializeWebSocket();

    // Applies the fields the core keeps, then hands the update to the window.
    void update(const StateUpdate& update);

    boost::asio::io_context& ioContext();
    // Threads for blocking file work (writes, fsync), so that the loop never
    // waits on the disk.
    boost::asio::thread_pool& diskThreads();
    const ServiceConfig& config() const;
    ServiceState& state();
    Frontend& frontend();
    const Log& log() const;
    Clock& clock();
    // Bodies read whole, and WebSocket messages being assembled.
    MemoryBudget& bodyBudget();
    MemoryBudget& webSocketBudget();
    std::vector<NetInterface> listInterfaces() const;

    // The HTTP port actually bound (the configured one unless that was 0).
    std::uint16_t httpPort() const;
    HttpServer* httpServer();
    DiscoveryResponder& discovery();
    LoopbackClient& loopback();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace pelnor
