// The service's limits against a hostile peer, over real sockets: memory
// that follows the bytes received and a shared budget for bodies and
// unfinished WebSocket messages, connections per address and in all, bodies
// that must keep moving, silent WebSockets, open offer dialogs.

#include "context.hpp"
#include "http/server.hpp"
#include "http_client.hpp"
#include "net/beast.hpp"
#include "running_service.hpp"
#include "test_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/beast/websocket.hpp>

#include <thread>

namespace pelnor::test {
namespace {

namespace websocket = beast::websocket;
using namespace std::chrono_literals;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A raw TCP connection from a chosen loopback address, used synchronously.
struct Peer {
    explicit Peer(std::uint16_t port, const char* from = "127.0.0.1") {
        socket.open(tcp::v4());
        socket.bind(tcp::endpoint(net::ip::make_address(from), 0));
        socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    }
    void send(std::string_view bytes) { net::write(socket, net::buffer(bytes)); }
    // Whether the service closed the connection within `wait` (whatever it
    // answered first is kept in `received`).
    bool closedWithin(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        socket.non_blocking(true);
        char chunk[4096];
        while (std::chrono::steady_clock::now() < end) {
            beast::error_code ec;
            const std::size_t n = socket.read_some(net::buffer(chunk), ec);
            if (ec == net::error::would_block) {
                std::this_thread::sleep_for(5ms);
                continue;
            }
            if (ec) return true;
            received.append(chunk, n);
        }
        return false;
    }
    net::io_context ioc;
    tcp::socket socket{ioc};
    std::string received;
};

std::string postHeader(const std::string& target, std::size_t contentLength,
                       const std::string& contentType = "application/json") {
    return "POST " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(contentLength) + "\r\n\r\n";
}

std::size_t bodyMemoryHeld(RunningService& running) {
    return running.onServiceThread([&] { return running.service().context().bodyBudget.used(); });
}

// Polls until `done` holds on the service thread, or a few seconds pass.
template <class Done>
bool eventually(RunningService& running, Done done) {
    for (int i = 0; i < 500; ++i) {
        if (running.onServiceThread(done)) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(Limits, BodyMemoryFollowsTheBytesReceivedNotTheAnnouncedLength) {
    RunningService running;
    std::vector<std::unique_ptr<Peer>> peers;
    for (const char* target : {"/call_history", "/send_file_accept_notification", "/message"}) {
        SCOPED_TRACE(target);
        const std::size_t announced = std::string_view(target) == "/message" ? 1'000'000 : 60'000'000;
        peers.push_back(std::make_unique<Peer>(running.port()));
        peers.back()->send(postHeader(target, announced) + "{");
    }
    ASSERT_TRUE(eventually(running, [&] { return running.service().context().bodyBudget.used() > 0; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_LE(bodyMemoryHeld(running), 3u * 16 * 1024);  // one first piece each
    peers.clear();
    EXPECT_TRUE(eventually(running, [&] { return running.service().context().bodyBudget.used() == 0; }));
}

TEST(Limits, ABodyPastTheSharedBudgetGets503AndItsConnectionClosesWhileOthersGoOn) {
    RunningService::Options options;
    options.config.bodyMemoryBudget = 512 * 1024;  // the early body and its document fit
    RunningService running(options);

    const std::string early = "{\"calls\":[\"" + std::string(150 * 1024, 'a') + "\"]}";
    Peer holder(running.port());
    holder.send(postHeader("/call_history", early.size()) + early.substr(0, 150 * 1024));
    ASSERT_TRUE(eventually(running, [&] { return running.service().context().bodyBudget.used() >= 128 * 1024; }));

    struct Case {
        const char* target;
        std::size_t size;
    } cases[] = {
        {"/call_history", 400 * 1024}, {"/send_file_accept_notification", 400 * 1024}, {"/message", 400 * 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Peer late(running.port());
        late.send(postHeader(c.target, c.size) + std::string(c.size, ' '));
        EXPECT_TRUE(late.closedWithin(3s));
        EXPECT_THAT(late.received, ::testing::StartsWith("HTTP/1.1 503 Service Unavailable\r\n"));
        EXPECT_THAT(late.received, ::testing::HasSubstr("Connection: close\r\n"));
    }
    // The refused bodies give their share back once their connections end
    // on the service's side too; only then is there room for the early document.
    ASSERT_TRUE(eventually(running, [&] { return running.service().context().bodyBudget.used() < 256 * 1024; }));

    holder.send(early.substr(150 * 1024));
    EXPECT_TRUE(holder.closedWithin(3s) || !holder.received.empty());
    EXPECT_THAT(holder.received, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT(running.log.linesStartingWith("Error processing"), IsEmpty());
    EXPECT_TRUE(eventually(running, [&] { return running.service().context().bodyBudget.used() == 0; }));
}

TEST(Limits, AJsonBodyWhoseDocumentWouldPassTheBudgetGets503) {
    RunningService::Options options;
    options.attached = true;
    options.config.bodyMemoryBudget = 2 * 1024 * 1024;
    RunningService running(options);

    // The body takes 1.2 of the 2 MiB; its document would need more than the rest.
    std::string ones = "[1";
    while (ones.size() < 1'200'000) ones += ",1";
    ones += "]";
    std::string calls = "[";  // a call log well within the budget
    while (calls.size() < 200'000) calls += R"({"number":"+491511234567","name":"Anna Example","duration":42},)";
    calls += "{}]";
    const std::string offered = R"({"android_name":"Pixel","file_list_for_accept":)";
    struct Case {
        const char* target;
        std::string body;
        int status;
    } cases[] = {
        {"/call_history", "{\"calls\":" + ones + "}", 503},
        {"/call_history", "{\"calls\":" + calls + "}", 200},
        {"/send_file_accept_notification", offered + ones + "}", 503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + std::string(" ") + std::to_string(c.status));
        const HttpReply reply = httpRequest(running.port(), "POST", c.target, c.body);
        EXPECT_EQ(reply.status, c.status) << reply.body;
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(running.downloadDirectory())) ++files;
    EXPECT_EQ(files, 1u);
    EXPECT_THAT(running.frontend.offers(), IsEmpty());
}

TEST(Limits, ConnectionsBeyondThePerAddressAndTotalLimitsAreClosedAtOnce) {
    RunningService::Options options;
    options.config.maxConnectionsPerPeer = 3;
    options.config.maxConnections = 5;
    RunningService running(options);
    const auto open = [&] { return running.service().httpServer()->openConnections(); };

    std::vector<std::unique_ptr<Peer>> kept;
    for (int i = 0; i < 3; ++i) kept.push_back(std::make_unique<Peer>(running.port(), "127.0.0.1"));
    ASSERT_TRUE(eventually(running, [&] { return open() == 3; }));

    struct Case {
        const char* from;
        bool closed;
    } cases[] = {
        {"127.0.0.1", true},   // its fourth
        {"127.0.0.2", false},  // another address: the fourth in all
        {"127.0.0.3", false},  // the fifth in all
        {"127.0.0.4", true},   // a sixth in all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        auto peer = std::make_unique<Peer>(running.port(), c.from);
        EXPECT_EQ(peer->closedWithin(300ms), c.closed);
        if (!c.closed) kept.push_back(std::move(peer));
    }
    EXPECT_EQ(running.onServiceThread(open), 5u);

    kept.erase(kept.begin());  // one from 127.0.0.1 goes: room for one more from there
    ASSERT_TRUE(eventually(running, [&] { return open() == 4; }));
    Peer again(running.port(), "127.0.0.1");
    again.send("GET /nothing HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(again.closedWithin(3s));
    EXPECT_THAT(again.received, ::testing::StartsWith("HTTP/1.1 404 Not Found\r\n"));
}

// A document read whole, and an upload, whose reads wait for many bytes at
// once: what has arrived counts, read or not yet.
TEST(Limits, ABodyThatStopsOrCrawlsIsEndedAndOneThatMovesIsServed) {
    RunningService::Options options;
    options.config.bodyInactivityTimeout = 600ms;
    options.config.bodyRateWindow = 300ms;
    options.config.minBodyRate = 10 * 1024;  // 3 KiB per window
    RunningService running(options);

    const std::size_t total = 20 * 1024;
    struct Route {
        const char* target;
        const char* contentType;
        std::string body;
    } routes[] = {
        {"/call_history", "application/json", "{\"calls\":\"" + std::string(total - 12, 'a') + "\"}"},
        {"/file", "multipart/form-data; boundary=XYZ", partBody("slow.bin", std::string(total, 'a'))},
    };
    struct Case {
        const char* name;
        std::size_t piece;  // sent every 50 ms
        bool ended;
    } cases[] = {
        {"silent", 0, true},
        {"crawling", 16, true},   // ~100 bytes per window
        {"moving", 1024, false},  // ~6 KiB per window
    };
    for (const auto& route : routes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(route.target) + " " + c.name);
            const std::string& body = route.body;
            Peer peer(running.port());
            peer.send(postHeader(route.target, body.size(), route.contentType) + body.substr(0, 10));
            std::size_t sent = 10;
            const auto start = std::chrono::steady_clock::now();
            bool closed = false;
            while (std::chrono::steady_clock::now() - start < 5s && !closed) {
                if (c.piece > 0 && sent < body.size()) {
                    beast::error_code ec;
                    const std::size_t n = std::min(c.piece, body.size() - sent);
                    net::write(peer.socket, net::buffer(body.data() + sent, n), ec);
                    if (ec) break;
                    sent += n;
                }
                closed = peer.closedWithin(50ms);
                peer.socket.non_blocking(false);
                if (!peer.received.empty()) break;
            }
            if (c.ended) {
                EXPECT_TRUE(closed || !peer.received.empty());
                EXPECT_THAT(peer.received, ::testing::Not(::testing::HasSubstr("200 OK")));
                EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
            } else {
                EXPECT_THAT(peer.received, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
            }
        }
    }
}

// A WebSocket client on its own event loop that can answer pings or not.
struct WebSocketPeer {
    explicit WebSocketPeer(std::uint16_t port) {
        beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        ws.handshake("127.0.0.1:" + std::to_string(port), "/ws");
        beast::flat_buffer greeting;
        ws.read(greeting);
    }
    net::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
};

TEST(Limits, ASilentWebSocketIsPingedAndClosedUnlessItAnswers) {
    RunningService::Options options;
    options.config.webSocketPingInterval = 200ms;
    RunningService running(options);

    // Reads nothing, so Beast never answers the service's ping.
    WebSocketPeer deaf(running.port());
    // Reads all along: Beast answers each ping with a pong.
    WebSocketPeer listening(running.port());
    beast::error_code listeningEnd;
    bool pinged = false;
    listening.ws.control_callback([&](websocket::frame_type kind, beast::string_view) {
        if (kind == websocket::frame_type::ping) pinged = true;
    });
    beast::flat_buffer sink;
    listening.ws.async_read(sink, [&](beast::error_code ec, std::size_t) { listeningEnd = ec; });
    listening.ioc.run_for(1500ms);

    EXPECT_TRUE(pinged);
    EXPECT_FALSE(listeningEnd) << listeningEnd.message();

    beast::flat_buffer buffer;
    beast::error_code deafEnd;
    deaf.ws.read(buffer, deafEnd);  // the first read after the service gave up
    EXPECT_TRUE(deafEnd);
}

TEST(Limits, TheLoopbackClientAnswersPingsAndStaysConnected) {
    RunningService::Options options;
    options.config.webSocketPingInterval = 100ms;
    options.interfaces = [] { return std::vector<NetInterface>{{"lo", {{true, "127.0.0.1"}}}}; };
    RunningService running(options);
    ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.screen().isConnected; }));
    std::this_thread::sleep_for(800ms);  // four ping rounds
    EXPECT_TRUE(running.frontend.screen().isConnected);
    EXPECT_THAT(running.log.linesStartingWith("WebSocket connection closed"), IsEmpty());
    EXPECT_THAT(running.log.linesStartingWith("WebSocket client disconnected"), IsEmpty());
}

TEST(Limits, UnfinishedWebSocketMessagesShareABudget) {
    RunningService::Options options;
    options.config.webSocketMemoryBudget = 128 * 1024;
    RunningService running(options);

    WebSocketPeer first(running.port());
    first.ws.text(true);
    first.ws.write_some(false, net::buffer(std::string(80 * 1024, 'a')));
    ASSERT_TRUE(eventually(running, [&] { return running.service().context().webSocketBudget.used() >= 80 * 1024; }));

    WebSocketPeer second(running.port());
    second.ws.text(true);
    second.ws.write_some(false, net::buffer(std::string(80 * 1024, 'b')));
    beast::flat_buffer buffer;
    beast::error_code secondEnd;
    second.ws.read(buffer, secondEnd);
    EXPECT_EQ(secondEnd, websocket::error::closed);
    EXPECT_EQ(second.ws.reason().code, websocket::close_code::try_again_later);

    first.ws.write_some(true, net::buffer(std::string("end")));
    first.ws.read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()).size(), std::string("Server received: ").size() + 80 * 1024 + 3);
    EXPECT_TRUE(eventually(running, [&] { return running.service().context().webSocketBudget.used() == 0; }));
}

TEST(Limits, OfferDialogsAreBoundedAndAnOfferWhosePhoneLeavesIsWithdrawn) {
    RunningService::Options options;
    options.attached = true;
    options.config.maxOpenOffers = 3;
    RunningService running(options);
    std::mutex mutex;
    std::map<std::uint64_t, std::function<void(OfferResult)>> dialogs;
    running.frontend.offerHandler = [&](const FileOffer& offer, std::function<void(OfferResult)> done) {
        std::lock_guard lock(mutex);
        dialogs.emplace(offer.id, std::move(done));
    };
    running.frontend.withdrawHandler = [&](std::uint64_t id) {
        std::function<void(OfferResult)> done;
        {
            std::lock_guard lock(mutex);
            done = std::move(dialogs.at(id));
            dialogs.erase(id);
        }
        done({});
    };
    const std::string offer = R"({"file_list_for_accept": [{"name": "a.jpg"}], "android_name": "Pixel"})";

    std::vector<std::unique_ptr<Peer>> waiting;
    for (std::size_t i = 0; i < 3; ++i) {
        waiting.push_back(std::make_unique<Peer>(running.port()));
        waiting.back()->send(postHeader("/send_file_accept_notification", offer.size()) + offer);
        ASSERT_TRUE(running.frontend.waitUntil([i](const auto& f) { return f.offers().size() == i + 1; }));
    }

    const HttpReply refused = httpRequest(running.port(), "POST", "/send_file_accept_notification", offer);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.body, "Service Unavailable");
    EXPECT_THAT(running.frontend.offers(), SizeIs(3));

    // The second phone goes away: its dialog is withdrawn, and room opens.
    waiting[1].reset();
    ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.withdrawnOffers().size() == 1; }));
    EXPECT_EQ(running.frontend.withdrawnOffers().front(), running.frontend.offers()[1].id);

    Peer next(running.port());
    next.send(postHeader("/send_file_accept_notification", offer.size()) + offer);
    ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.offers().size() == 4; }));

    // Answered dialogs are not withdrawn when their phones leave afterwards.
    std::map<std::uint64_t, std::function<void(OfferResult)>> open;
    while (open.size() < 3) {  // the frontend records an offer before it hands it to the handler
        std::this_thread::sleep_for(5ms);
        std::lock_guard lock(mutex);
        open.merge(dialogs);
    }
    for (auto& [id, done] : open) done({});
    for (auto* peer : {waiting[0].get(), waiting[2].get(), &next}) {
        EXPECT_TRUE(peer->closedWithin(3s) || !peer->received.empty());
        EXPECT_THAT(peer->received, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
    }
    waiting.clear();
    std::this_thread::sleep_for(100ms);
    EXPECT_THAT(running.frontend.withdrawnOffers(), SizeIs(1));
}

}  // namespace
}  // namespace pelnor::test
