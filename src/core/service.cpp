#include "service.hpp"

#include "discovery/responder.hpp"
#include "errors.hpp"
#include "http/beast.hpp"
#include "http/routes.hpp"
#include "http/server.hpp"
#include "loopback/client.hpp"
#include "texts.hpp"
#include "upload/upload_file.hpp"

#include <optional>

namespace pelnor {

struct Service::Impl {
    Impl(Service& self, ServiceConfig config, Frontend& frontend, const Log& log, Clock& clock, InterfaceLister lister)
        : bodyBudget(config.bodyMemoryBudget),
          webSocketBudget(config.webSocketMemoryBudget),
          config(std::move(config)),
          frontend(frontend),
          log(log),
          clock(clock),
          listInterfaces(std::move(lister)),
          work(net::make_work_guard(ioc)),
          startTimer(ioc),
          discovery(self),
          loopback(self) {}

    // Handlers hold shares of these until their frames go, with the loop.
    MemoryBudget bodyBudget;
    MemoryBudget webSocketBudget;
    // The event loop is declared first so that it outlives everything that
    // holds handlers in it.
    net::io_context ioc{1};
    // Joined before the loop goes: a disk job that ends posts its completion there.
    net::thread_pool diskThreads{4};
    ServiceConfig config;
    Frontend& frontend;
    const Log& log;
    Clock& clock;
    InterfaceLister listInterfaces;
    ServiceState state;
    net::executor_work_guard<net::io_context::executor_type> work;
    net::steady_timer startTimer;
    std::unique_ptr<HttpServer> http;
    DiscoveryResponder discovery;
    LoopbackClient loopback;
};

Service::Service(ServiceConfig config, Frontend& frontend, const Log& log, Clock& clock, InterfaceLister lister)
    : m(std::make_unique<Impl>(*this, std::move(config), frontend, log, clock, std::move(lister))) {}

Service::~Service() = default;

void Service::run() {
    start();
    m->ioc.run();
}

void Service::stop() {
    m->work.reset();
    m->ioc.stop();
}

void Service::start() {
    // The Downloads directory is known at once; creating it happens in the
    // background and nothing waits for it.
    m->state.downloadDirectory =
        m->config.downloadDirectory.empty() ? defaultDownloadDirectory() : m->config.downloadDirectory;
    net::post(m->ioc, [this] {
        std::error_code ec;
        std::filesystem::create_directories(m->state.downloadDirectory, ec);
        if (ec) log().report("Cannot create " + m->state.downloadDirectory.string() + ": " + ec.message());
        removeStaleUploads(m->state.downloadDirectory);
    });

    update({.isServerRunning = true});

    m->startTimer.expires_after(m->config.startDelay);
    m->startTimer.async_wait([this](beast::error_code ec) {
        if (ec) return;
        discoverDevices();
        startHttpServer();
    });
}

void Service::discoverDevices() {
    std::vector<NetInterface> interfaces;
    try {
        interfaces = listInterfaces();
    } catch (const std::exception& e) {
        log().report("Cannot list network interfaces: " + describe(e));
        return;
    }
    m->discovery.start(interfaces);
}

void Service::startHttpServer() {
    Router table;
    try {
        table = buildRouteTable(*this);
    } catch (const std::exception& e) {
        log().report("Cannot build the route table: " + describe(e));
        return;
    }
    try {
        m->http = std::make_unique<HttpServer>(*this, std::move(table));
        m->http->listen(m->config.httpAddress, m->config.httpPort);
        m->http->serve();
        log().line(std::string(texts::httpServerRunning) + m->config.httpAddress + ":" + std::to_string(httpPort()));
        update({.isServerRunning = true});
        initializeWebSocket();
        for (const NetInterface& interface : listInterfaces()) {
            for (const NetAddress& address : interface.addresses) {
                if (address.ipv4) log().line(std::string(texts::availableOn) + interface.name + " - " + address.text);
            }
        }
    } catch (const std::exception& e) {
        log().line(std::string(texts::errorStartingHttpServer) + describe(e));
        update({.isServerRunning = false});
    }
}

void Service::initializeWebSocket() { m->loopback.initialize(); }

void Service::update(const StateUpdate& update) {
    if (update.isServerRunning) m->state.isServerRunning = *update.isServerRunning;
    if (update.isConnected) m->state.isConnected = *update.isConnected;
    if (update.dropsOldestDevice && !m->state.devices.empty()) {
        m->state.knownDevices.erase(m->state.devices.front());
        m->state.devices.pop_front();
    }
    if (update.addedDevice) {
        m->state.devices.push_back(*update.addedDevice);
        m->state.knownDevices.insert(*update.addedDevice);
    }
    m->frontend.update(update);
}

net::io_context& Service::ioContext() { return m->ioc; }
net::thread_pool& Service::diskThreads() { return m->diskThreads; }
const ServiceConfig& Service::config() const { return m->config; }
ServiceState& Service::state() { return m->state; }
Frontend& Service::frontend() { return m->frontend; }
const Log& Service::log() const { return m->log; }
Clock& Service::clock() { return m->clock; }
MemoryBudget& Service::bodyBudget() { return m->bodyBudget; }
MemoryBudget& Service::webSocketBudget() { return m->webSocketBudget; }
std::vector<NetInterface> Service::listInterfaces() const { return m->listInterfaces(); }
std::uint16_t Service::httpPort() const { return m->http ? m->http->port() : m->config.httpPort; }
HttpServer* Service::httpServer() { return m->http.get(); }
DiscoveryResponder& Service::discovery() { return m->discovery; }
LoopbackClient& Service::loopback() { return m->loopback; }

}  // namespace pelnor
