#include "discovery/responder.hpp"

#include "discovery/broadcast_receiver.hpp"
#include "discovery/request.hpp"
#include "errors.hpp"
#include "texts.hpp"

#include <boost/asio.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

namespace pelnor {

namespace net = boost::asio;
using udp = net::ip::udp;

namespace {

// One listening socket, with the names its log lines show and the index of
// its interface for answering broadcasts.
struct Listener {
    Listener(net::io_context::executor_type loop, std::string interfaceName, std::string address)
        : socket(loop), interfaceName(std::move(interfaceName)), address(std::move(address)) {}

    udp::socket socket;
    std::string interfaceName;
    std::string address;
    unsigned interfaceIndex = 0;
};

}  // namespace

struct DiscoveryResponder::Impl {
    Impl(net::io_context::executor_type loop, const ServiceConfig& config, const Log& log, const ServiceState& state,
         StateUpdater update)
        : loop(loop), config(config), log(log), state(state), update(std::move(update)) {}

    net::io_context::executor_type loop;
    const ServiceConfig& config;
    const Log& log;
    const ServiceState& state;
    StateUpdater update;
    std::vector<std::string> ownAddresses;  // filled before the first bind, never refreshed
    std::vector<std::shared_ptr<Listener>> listeners;

    static void bind(const std::shared_ptr<Impl>& self, const std::string& interfaceName, const std::string& address);
    static net::awaitable<void> receiveRequests(std::shared_ptr<Impl> self, std::shared_ptr<Listener> listener);
    void answerBroadcast(const discovery::Broadcast& broadcast);
    void handleRequest(Listener& listener, std::string_view payload, const udp::endpoint& sender);
};

DiscoveryResponder::DiscoveryResponder(net::io_context::executor_type loop, const ServiceConfig& config, const Log& log,
                                       const ServiceState& state, StateUpdater update)
    : m(std::make_shared<Impl>(loop, config, log, state, std::move(update))) {}
DiscoveryResponder::~DiscoveryResponder() = default;

void DiscoveryResponder::start(const std::vector<NetInterface>& interfaces) {
    const std::uint16_t port = m->config.discoveryPort;
    if (port == 0) return;

    for (const NetInterface& interface : interfaces)
        for (const NetAddress& address : interface.addresses)
            if (address.ipv4) m->ownAddresses.push_back(address.text);

    for (const NetInterface& interface : interfaces)
        for (const NetAddress& address : interface.addresses)
            if (address.ipv4) Impl::bind(m, interface.name, address.text);

    if (m->listeners.empty() || !discovery::broadcastsNeedOwnSocket()) return;
    try {
        discovery::receiveBroadcasts(
            m->loop, port, [self = m](const discovery::Broadcast& b) { self->answerBroadcast(b); }, m->log);
    } catch (const std::exception& e) {
        // The interface sockets still answer requests sent to their addresses.
        m->log.report("Cannot receive discovery broadcasts on port " + std::to_string(port) + ": " + describe(e));
    }
}

void DiscoveryResponder::Impl::bind(const std::shared_ptr<Impl>& self, const std::string& interfaceName,
                                    const std::string& address) {
    const std::uint16_t port = self->config.discoveryPort;
    const Log& log = self->log;
    auto listener = std::make_shared<Listener>(self->loop, interfaceName, address);
    try {
        udp::socket& socket = listener->socket;
        socket.open(udp::v4());
        socket.set_option(net::socket_base::reuse_address(true));
        socket.set_option(net::ip::multicast::hops(1));
        socket.bind(udp::endpoint(net::ip::make_address_v4(address), port));
        log.line(std::string(texts::listeningOn) + interfaceName + " (" + address + "):" + std::to_string(port));

        socket.set_option(net::socket_base::broadcast(true));
        // Replies are sent without waiting: a full send buffer fails that
        // reply instead of stalling the service.
        socket.non_blocking(true);
        listener->interfaceIndex = discovery::interfaceIndex(interfaceName);
        net::co_spawn(socket.get_executor(), receiveRequests(self, listener), net::detached);
        self->listeners.push_back(std::move(listener));
    } catch (const std::exception& e) {
        log.line(std::string(texts::errorBindingToInterface) + interfaceName + " (" + address + "): " + describe(e));
    }
}

net::awaitable<void> DiscoveryResponder::Impl::receiveRequests(std::shared_ptr<Impl> self,
                                                               std::shared_ptr<Listener> listener) {
    // Large enough for any UDP payload, so a longer text is never cut down
    // to one that matches.
    std::vector<char> buffer(65536);
    udp::endpoint sender;
    for (;;) {
        auto [ec, size] = co_await listener->socket.async_receive_from(net::buffer(buffer), sender,
                                                                       net::as_tuple(net::use_awaitable));
        if (ec == net::error::operation_aborted || ec == net::error::bad_descriptor) co_return;
        if (ec) {
            // Transient (out of memory, an error queued by the network):
            // keep answering, without spinning while the cause lasts.
            self->log.report("Discovery socket " + listener->address + ": " + ec.message());
            net::steady_timer pause{listener->socket.get_executor(), std::chrono::milliseconds(50)};
            co_await pause.async_wait(net::as_tuple(net::use_awaitable));
            continue;
        }
        try {
            self->handleRequest(*listener, {buffer.data(), size}, sender);
        } catch (const std::exception& e) {
            self->log.report("Discovery request failed: " + describe(e));
        }
    }
}

// A broadcast is handled as if each socket of the interface it arrived on
// had received it, as systems that deliver broadcasts to those sockets do.
void DiscoveryResponder::Impl::answerBroadcast(const discovery::Broadcast& broadcast) {
    for (const auto& listener : listeners) {
        if (listener->interfaceIndex != 0 && listener->interfaceIndex == broadcast.interfaceIndex)
            handleRequest(*listener, broadcast.payload, broadcast.sender);
    }
}

void DiscoveryResponder::Impl::handleRequest(Listener& listener, std::string_view payload,
                                             const udp::endpoint& sender) {
    const std::string ip = sender.address().to_string();
    const std::optional<std::string_view> reply = discovery::replyTo(payload, ip, ownAddresses, log);
    if (!reply) return;

    // Every valid request makes a state update, also from a known phone; only
    // a new one carries the entry.
    const std::string entry = ip + std::string(texts::androidDeviceSuffix);
    const bool known = state.knownDevices.contains(entry);
    StateUpdate change;
    if (!known) {
        change.addedDevice = entry;
        change.dropsOldestDevice = state.devices.size() >= config.maxDevices;
    }
    update(change);
    if (!known) log.line(std::string(texts::discoveredAndroidDevice) + ip);

    try {
        const udp::endpoint phone(sender.address(), config.discoveryPort);
        listener.socket.send_to(net::buffer(reply->data(), reply->size()), phone);
        log.peerLine(texts::sentResponseToAndroid, ip, std::string(texts::sentResponseToAndroid) + ip);
    } catch (const std::exception& e) {
        log.peerLine(texts::errorSendingResponse, ip, std::string(texts::errorSendingResponse) + describe(e));
    }
}

}  // namespace pelnor
