// The loopback client: one connection per interface to the service's own
// /ws, the badge flag, the notice, and the retry rule, with injected
// interface lists and, where the other side must misbehave, a peer of the
// test's own on another loopback address and the service's port.

#include "http_client.hpp"
#include "loopback/client.hpp"
#include "loopback/connection.hpp"
#include "net/beast.hpp"
#include "running_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <future>
#include <optional>
#include <system_error>
#include <thread>

namespace pelnor::test {
namespace {

namespace websocket = beast::websocket;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> loopbackLines(const CapturingLog& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.lines())
        if (line.starts_with("Attempting") || line.starts_with("Received message") || line.starts_with("WebSocket e") ||
            line.starts_with("WebSocket connection"))
            lines.push_back(line);
    return lines;
}

std::vector<bool> connectedFlags(const RecordingFrontend& frontend) {
    std::vector<bool> flags;
    for (const auto& update : frontend.updates())
        if (update.isConnected) flags.push_back(*update.isConnected);
    return flags;
}

std::string channelUrl(RunningService& running) {
    return running.onServiceThread([&] {
        const LoopbackConnection* channel = running.service().loopback().channel();
        return channel ? channel->url() : std::string("(none)");
    });
}

std::size_t count(const CapturingLog& log, std::string_view prefix) { return log.linesStartingWith(prefix).size(); }

TEST(LoopbackClient, OpensOneConnectionPerInterfaceThroughItsFirstIpv4Address) {
    RunningService::Options options;
    options.config.httpAddress = "0.0.0.0";  // reached through 127.0.0.2 and 127.0.0.3 alike
    options.interfaces = [] {
        return std::vector<NetInterface>{
            {"eth-a", {{true, "127.0.0.2"}}},
            {"eth-b", {{false, "fe80::1"}, {true, "127.0.0.3"}, {true, "127.0.0.4"}}},
            {"eth-c", {{false, "2001:db8::1"}}},
        };
    };
    RunningService running(options);
    const std::string port = std::to_string(running.port());
    ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.notices() == 2; }));

    const std::string hello = "Received message: Hello, WebSocket Client! by tovan";
    EXPECT_THAT(running.log.linesStartingWith("Attempting"),
                ElementsAre("Attempting WebSocket connection to: ws://127.0.0.2:" + port + "/ws",
                            "Attempting WebSocket connection to: ws://127.0.0.3:" + port + "/ws"));
    EXPECT_THAT(running.log.linesStartingWith("Received message"), ElementsAre(hello, hello));
    EXPECT_THAT(connectedFlags(running.frontend), ElementsAre(true, true));
    EXPECT_EQ(channelUrl(running), "ws://127.0.0.3:" + port + "/ws");
    // Greetings raise the notice but are not texts for the Messages tab.
    EXPECT_THAT(running.frontend.screen().messages, IsEmpty());
    EXPECT_THAT(running.log.linesStartingWith("WebSocket client connected"), testing::SizeIs(2));
}

TEST(LoopbackClient, NoQualifyingAddressOpensNothing) {
    RunningService::Options options;
    options.interfaces = [] { return std::vector<NetInterface>{{"eth-c", {{false, "2001:db8::1"}}}}; };
    RunningService running(options);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // several WebSocket delays
    EXPECT_THAT(loopbackLines(running.log), IsEmpty());
    EXPECT_EQ(channelUrl(running), "(none)");
    EXPECT_THAT(connectedFlags(running.frontend), IsEmpty());
}

TEST(LoopbackClient, RefusedConnectionIsRetriedOncePerFailureWhileTheServiceRuns) {
    RunningService::Options options;
    // The service listens on 127.0.0.1 only: 127.0.0.5 refuses.
    options.interfaces = [] { return std::vector<NetInterface>{{"eth-x", {{true, "127.0.0.5"}}}}; };
    RunningService running(options);
    ASSERT_TRUE(running.log.waitUntil(
        [](const auto& lines) { return std::count(lines.begin(), lines.end(), "WebSocket connection closed") >= 4; }));

    // Each failed opening: its error, its end, then exactly one new attempt.
    const std::string url = "ws://127.0.0.5:" + std::to_string(running.port()) + "/ws";
    const auto lines = loopbackLines(running.log);
    for (std::size_t i = 0; i + 3 <= lines.size(); i += 3) {
        EXPECT_EQ(lines[i], "Attempting WebSocket connection to: " + url);
        EXPECT_EQ(lines[i + 1], "WebSocket error: Connection refused");
        EXPECT_EQ(lines[i + 2], "WebSocket connection closed");
    }
    const std::size_t attempts = count(running.log, "Attempting"), ends = count(running.log, "WebSocket connection c");
    EXPECT_TRUE(attempts == ends || attempts == ends + 1) << attempts << " attempts, " << ends << " ends";

    // A text for a connection that never opens is dropped without harm.
    EXPECT_EQ(httpRequest(running.port(), "POST", "/message", "nobody hears this").status, 200);
    EXPECT_THAT(running.log.reports(), IsEmpty());

    // Once the service no longer counts as running, nothing is retried.
    running.onServiceThread([&] { running.service().update({.isServerRunning = false}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::size_t settled = count(running.log, "Attempting");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(count(running.log, "Attempting"), settled);
    running.onServiceThread([&] { running.service().initializeWebSocket(); });
    EXPECT_TRUE(running.log.waitForLine("Server not running yet, skipping WebSocket initialization"));
    EXPECT_THAT(connectedFlags(running.frontend), testing::Each(false));
}

// A WebSocket peer on 127.0.0.7 at the service's port: greets each
// connection; closes the first, keeps the second until the service ends.
awaitable<void> misbehavingPeer(tcp::acceptor& acceptor) {
    for (int i = 0; i < 2; ++i) {
        websocket::stream<beast::tcp_stream> ws(co_await acceptor.async_accept(net::use_awaitable));
        co_await ws.async_accept(net::use_awaitable);
        const std::string greeting = "greeting " + std::to_string(i);
        co_await ws.async_write(net::buffer(greeting), net::use_awaitable);
        if (i == 0) co_await ws.async_close(websocket::close_code::going_away, net::as_tuple(net::use_awaitable));
        beast::flat_buffer buffer;
        co_await ws.async_read(buffer, net::as_tuple(net::use_awaitable));
    }
}

TEST(LoopbackClient, ReconnectsAfterTheOtherSideCloses) {
    // The peer listens first; the service then takes the same port on 127.0.0.1.
    net::io_context peerIoc;
    tcp::acceptor acceptor(peerIoc, tcp::endpoint(net::ip::make_address("127.0.0.7"), 0));
    RunningService::Options options;
    options.config.httpPort = acceptor.local_endpoint().port();
    options.interfaces = [] { return std::vector<NetInterface>{{"eth-p", {{true, "127.0.0.7"}}}}; };
    std::optional<RunningService> running;
    running.emplace(options);
    net::co_spawn(peerIoc, misbehavingPeer(acceptor), net::detached);
    std::thread peer([&] { peerIoc.run_for(std::chrono::seconds(20)); });

    // The log line comes first, then the badge and the notice.
    const bool reconnected = running->frontend.waitUntil([](const auto& f) { return f.notices() == 2; });
    const std::string url =
        "Attempting WebSocket connection to: ws://127.0.0.7:" + std::to_string(running->port()) + "/ws";
    EXPECT_TRUE(reconnected);
    EXPECT_THAT(loopbackLines(running->log),
                ElementsAre(url, "Received message: greeting 0", "WebSocket connection closed", url,
                            "Received message: greeting 1"));
    EXPECT_THAT(connectedFlags(running->frontend), ElementsAre(true, false, true));
    EXPECT_EQ(running->frontend.notices(), 2);

    running.reset();
    peer.join();
}

// A peer on 127.0.0.8 that holds the WebSocket handshake until `gate`
// expires, then hands over the first message it receives.
awaitable<void> slowPeer(tcp::acceptor& acceptor, net::steady_timer& gate, std::promise<std::string>& first) {
    websocket::stream<beast::tcp_stream> ws(co_await acceptor.async_accept(net::use_awaitable));
    co_await gate.async_wait(net::as_tuple(net::use_awaitable));
    co_await ws.async_accept(net::use_awaitable);
    co_await ws.async_write(net::buffer(std::string("hello")), net::use_awaitable);
    beast::flat_buffer buffer;
    auto [ec, n] = co_await ws.async_read(buffer, net::as_tuple(net::use_awaitable));
    first.set_value(ec ? "(" + ec.message() + ")" : beast::buffers_to_string(buffer.data()));
    co_await ws.async_read(buffer, net::as_tuple(net::use_awaitable));
}

TEST(LoopbackClient, TextForwardedWhileTheChannelOpensGoesOutOnceItIsOpen) {
    net::io_context peerIoc;
    tcp::acceptor acceptor(peerIoc, tcp::endpoint(net::ip::make_address("127.0.0.8"), 0));
    RunningService::Options options;
    options.config.httpPort = acceptor.local_endpoint().port();
    options.interfaces = [] { return std::vector<NetInterface>{{"eth-s", {{true, "127.0.0.8"}}}}; };
    std::optional<RunningService> running;
    running.emplace(options);
    net::steady_timer gate(peerIoc, net::steady_timer::time_point::max());
    std::promise<std::string> first;
    net::co_spawn(peerIoc, slowPeer(acceptor, gate, first), net::detached);
    std::thread peer([&] { peerIoc.run_for(std::chrono::seconds(20)); });

    ASSERT_TRUE(running->log.waitUntil([](const auto& lines) {
        return std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("Attempting"); });
    }));
    EXPECT_EQ(httpRequest(running->port(), "POST", "/message", "sent while opening").body, "Message received");
    // Opens the gate whether or not the peer already waits at it.
    net::post(peerIoc, [&] { gate.expires_at(net::steady_timer::time_point::min()); });

    auto received = first.get_future();
    ASSERT_EQ(received.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(received.get(), "sent while opening");

    running.reset();
    peer.join();
}

// A peer on 127.0.0.9 that holds the handshake until `gate` expires, then
// hands over the lengths of the first `count` texts it receives, and then
// the next one.
awaitable<void> countingPeer(tcp::acceptor& acceptor, net::steady_timer& gate, std::size_t count,
                             std::promise<std::vector<std::size_t>>& first, std::promise<std::string>& next) {
    websocket::stream<beast::tcp_stream> ws(co_await acceptor.async_accept(net::use_awaitable));
    co_await gate.async_wait(net::as_tuple(net::use_awaitable));
    ws.read_message_max(2 << 20);
    co_await ws.async_accept(net::use_awaitable);
    co_await ws.async_write(net::buffer(std::string("hello")), net::use_awaitable);
    std::vector<std::size_t> lengths;
    beast::flat_buffer buffer;
    while (lengths.size() < count) {
        auto [ec, n] = co_await ws.async_read(buffer, net::as_tuple(net::use_awaitable));
        if (ec) break;
        lengths.push_back(n);
        buffer.clear();
    }
    first.set_value(lengths);
    auto [ec, n] = co_await ws.async_read(buffer, net::as_tuple(net::use_awaitable));
    next.set_value(ec ? "(" + ec.message() + ")" : beast::buffers_to_string(buffer.data()));
    co_await ws.async_read(buffer, net::as_tuple(net::use_awaitable));
}

// Texts forwarded while the channel is behind wait within a bound; beyond
// it they are not forwarded (the service is not made to hold them all).
TEST(LoopbackClient, TextsWaitingForTheChannelStayWithinTheirBound) {
    net::io_context peerIoc;
    tcp::acceptor acceptor(peerIoc, tcp::endpoint(net::ip::make_address("127.0.0.9"), 0));
    RunningService::Options options;
    options.config.httpPort = acceptor.local_endpoint().port();
    options.interfaces = [] { return std::vector<NetInterface>{{"eth-s", {{true, "127.0.0.9"}}}}; };
    std::optional<RunningService> running;
    running.emplace(options);
    net::steady_timer gate(peerIoc, net::steady_timer::time_point::max());
    const std::size_t fit = LoopbackConnection::outboxLimit / (1 << 20);
    std::promise<std::vector<std::size_t>> first;
    std::promise<std::string> next;
    net::co_spawn(peerIoc, countingPeer(acceptor, gate, fit, first, next), net::detached);
    std::thread peer([&] { peerIoc.run_for(std::chrono::seconds(20)); });

    ASSERT_TRUE(running->log.waitUntil([](const auto& lines) {
        return std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.starts_with("Attempting"); });
    }));
    for (std::size_t i = 0; i < fit + 4; ++i) {
        const std::string text(1 << 20, static_cast<char>('a' + i % 26));
        ASSERT_EQ(httpRequest(running->port(), "POST", "/message", text).status, 200);
    }
    net::post(peerIoc, [&] { gate.expires_at(net::steady_timer::time_point::min()); });
    auto lengths = first.get_future();
    ASSERT_EQ(lengths.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(lengths.get(), std::vector<std::size_t>(fit, 1 << 20));
    // Those past the bound were never queued: the next text out is a later one.
    ASSERT_EQ(httpRequest(running->port(), "POST", "/message", "after the others").status, 200);
    auto after = next.get_future();
    ASSERT_EQ(after.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(after.get(), "after the others");

    running.reset();
    peer.join();
}

TEST(LoopbackClient, FailedListingIsLoggedAndRetried) {
    auto failing = std::make_shared<std::atomic<bool>>(false);
    RunningService::Options options;
    options.config.webSocketDelay = std::chrono::milliseconds(300);
    options.interfaces = [failing] {
        if (*failing) throw std::system_error(std::make_error_code(std::errc::permission_denied));
        return std::vector<NetInterface>{{"lo-test", {{true, "127.0.0.1"}}}};
    };
    RunningService running(options);
    running.onServiceThread([] {});  // the start-up's own listings are done
    *failing = true;
    ASSERT_TRUE(running.log.waitForLine("WebSocket connection failed: Permission denied"));
    *failing = false;
    ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.screen().isConnected; }));
    EXPECT_THAT(connectedFlags(running.frontend), ElementsAre(false, true));
    EXPECT_THAT(running.log.linesStartingWith("Attempting"), testing::SizeIs(1));
}

}  // namespace
}  // namespace pelnor::test
