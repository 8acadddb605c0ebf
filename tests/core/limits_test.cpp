// The service's limits against a hostile peer, over real sockets: memory
// that follows the bytes received and a shared budget for bodies (a part of
// it per address) and unfinished WebSocket messages, connections per address
// and in all and who makes room at those limits, bodies that must keep
// moving, silent WebSockets, open offer dialogs.

#include "context.hpp"
#include "http/server.hpp"
#include "http_client.hpp"
#include "net/beast.hpp"
#include "running_service.hpp"
#include "test_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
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

// A connection busy with a request (here: an offer dialog that stays open)
// never makes room, so beyond a limit that such connections fill a new one
// is closed at once.
TEST(Limits, ConnectionsBeyondALimitThatBusyOnesFillAreClosedAtOnce) {
    RunningService::Options options;
    options.attached = true;
    options.config.maxConnectionsPerPeer = 3;
    options.config.maxConnections = 5;
    RunningService running(options);
    const auto open = [&] { return running.service().httpServer()->openConnections(); };
    std::mutex mutex;
    std::vector<std::function<void(OfferResult)>> dialogs;
    running.frontend.offerHandler = [&](const FileOffer&, std::function<void(OfferResult)> done) {
        std::lock_guard lock(mutex);
        dialogs.push_back(std::move(done));
    };
    const std::string offer = R"({"file_list_for_accept": [{"name": "a.jpg"}], "android_name": "Pixel"})";
    std::vector<std::unique_ptr<Peer>> busy;
    const auto keepBusy = [&](std::unique_ptr<Peer> peer) {
        peer->send(postHeader("/send_file_accept_notification", offer.size()) + offer);
        busy.push_back(std::move(peer));
        return running.frontend.waitUntil([n = busy.size()](const auto& f) { return f.offers().size() == n; });
    };

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(keepBusy(std::make_unique<Peer>(running.port(), "127.0.0.1")));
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
        if (!c.closed) {
            ASSERT_TRUE(keepBusy(std::move(peer)));
        }
    }
    EXPECT_EQ(running.onServiceThread(open), 5u);

    // One dialog from 127.0.0.1 is answered and its connection closes: room for one more from there.
    const auto handed = [&] {  // the frontend records an offer before it hands it to the handler
        std::lock_guard lock(mutex);
        return dialogs.size();
    };
    while (handed() < 5) std::this_thread::sleep_for(5ms);
    std::unique_lock lock(mutex);
    dialogs.front()({});
    lock.unlock();
    ASSERT_TRUE(busy.front()->closedWithin(3s));
    ASSERT_TRUE(eventually(running, [&] { return open() == 4; }));
    Peer again(running.port(), "127.0.0.1");
    again.send("GET /nothing HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(again.closedWithin(3s));
    EXPECT_THAT(again.received, ::testing::StartsWith("HTTP/1.1 404 Not Found\r\n"));

    lock.lock();
    for (std::size_t i = 1; i < dialogs.size(); ++i) dialogs[i]({});
}

// How a connection of a Crowd holds its place.
enum class Holding {
    keepAlive,   // one request answered, then idle
    slowHeader,  // half a request header, then silent
    slowBody,    // a body of which one byte arrives every 50 ms
    webSocket,   // an idle WebSocket that answers the service's pings
};

// Connections that hold places the way a crowd of other devices does, each
// from a chosen loopback address, kept on their own event loop once
// started; each notes when the service closed it.
class Crowd {
public:
    explicit Crowd(std::uint16_t port) : m_port(port) {}
    ~Crowd() {
        m_ioc.stop();
        if (m_thread.joinable()) m_thread.join();
    }

    // Before start().
    void add(Holding holding, const char* from) {
        auto& member = *m_members.emplace_back(std::make_unique<Member>(m_ioc));
        auto& stream = member.ws.next_layer();
        stream.socket().open(tcp::v4());
        stream.socket().bind(tcp::endpoint(net::ip::make_address(from), 0));
        stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), m_port));
        member.holding = holding;
        switch (holding) {
        case Holding::keepAlive: {
            net::write(stream, net::buffer(std::string_view("GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n")));
            http::response<http::string_body> answer;
            http::read(stream, member.buffer, answer);
            break;
        }
        case Holding::slowHeader:
            net::write(stream, net::buffer(std::string_view("GET /nothing HTTP/1.1\r\nHost: x\r\n")));
            break;
        case Holding::slowBody:
            net::write(
                stream,
                net::buffer(std::string_view("POST /message HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\na")));
            break;
        case Holding::webSocket:
            member.ws.handshake("127.0.0.1:" + std::to_string(m_port), "/ws");
            member.ws.read(member.buffer);  // the greeting
            break;
        }
    }

    void start() {
        for (auto& member : m_members) watch(*member);
        m_thread = std::thread([this] { m_ioc.run(); });
    }

    bool closed(std::size_t member) const { return m_members[member]->closed; }
    std::size_t closedCount() const {
        return std::count_if(m_members.begin(), m_members.end(), [](const auto& m) { return m->closed.load(); });
    }

private:
    struct Member {
        explicit Member(net::io_context& ioc) : ws(ioc), trickle(ioc) {}
        Holding holding{};
        websocket::stream<beast::tcp_stream> ws;  // its next layer carries the plain kinds
        net::steady_timer trickle;
        beast::flat_buffer buffer;
        std::atomic<bool> closed = false;
    };

    // The service sends nothing more to any member (Beast answers pings
    // inside the WebSocket read), so a read that ends is the end.
    void watch(Member& member) {
        const auto ended = [&member](beast::error_code, std::size_t) { member.closed = true; };
        if (member.holding == Holding::webSocket) {
            member.ws.async_read(member.buffer, ended);
            return;
        }
        member.ws.next_layer().async_read_some(member.buffer.prepare(4096), ended);
        if (member.holding == Holding::slowBody) trickle(member);
    }

    void trickle(Member& member) {
        member.trickle.expires_after(50ms);
        member.trickle.async_wait([this, &member](beast::error_code ec) {
            if (ec || member.closed) return;
            static constexpr char byte = 'a';
            member.ws.next_layer().async_write_some(net::buffer(&byte, 1), [](beast::error_code, std::size_t) {});
            trickle(member);
        });
    }

    std::uint16_t m_port;
    net::io_context m_ioc;
    std::vector<std::unique_ptr<Member>> m_members;
    std::thread m_thread;
};

// A phone's text on a new connection from `from`: the status line it got.
std::string postText(std::uint16_t port, const char* from) {
    Peer phone(port, from);
    phone.send(postHeader("/message", 5, "text/plain") + "hello");
    phone.closedWithin(3s);
    return phone.received.substr(0, phone.received.find("\r\n"));
}

TEST(Limits, AtTheTotalLimitTheConnectionLongestWithoutProgressMakesRoomForAPhone) {
    const auto slowBodies = std::vector<Holding>(5, Holding::slowBody);
    const auto withLast = [](std::vector<Holding> first, Holding last) {
        first.push_back(last);
        return first;
    };
    struct Case {
        const char* name;
        std::vector<Holding> crowd;  // opened in this order, each from its own address
        int yields;                  // the member that makes room; -1: any one
    } cases[] = {
        {"idle keep-alive", std::vector<Holding>(6, Holding::keepAlive), 0},
        {"silent headers", std::vector<Holding>(6, Holding::slowHeader), 0},
        {"idle WebSockets answering pings", std::vector<Holding>(6, Holding::webSocket), 0},
        {"slow bodies", std::vector<Holding>(6, Holding::slowBody), -1},
        // Not the oldest connections, but those that moved least recently.
        {"bodies, then an idle keep-alive", withLast(slowBodies, Holding::keepAlive), 5},
        {"bodies, then a silent header", withLast(slowBodies, Holding::slowHeader), 5},
        // A WebSocket's answers to pings are no progress.
        {"WebSockets, then an idle keep-alive",
         withLast(std::vector<Holding>(5, Holding::webSocket), Holding::keepAlive), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningService::Options options;
        options.config.maxConnections = 6;
        options.config.webSocketPingInterval = 50ms;
        RunningService running(options);

        Crowd crowd(running.port());
        const std::string addresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"};
        for (std::size_t i = 0; i < c.crowd.size(); ++i) crowd.add(c.crowd[i], addresses[i].c_str());
        crowd.start();
        std::this_thread::sleep_for(300ms);  // pings answered, bodies moving, the idle ones aging
        ASSERT_EQ(crowd.closedCount(), 0u);

        EXPECT_EQ(postText(running.port(), "127.0.0.1"), "HTTP/1.1 200 OK");
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(crowd.closedCount(), 1u);
        if (c.yields >= 0) {
            EXPECT_TRUE(crowd.closed(static_cast<std::size_t>(c.yields)));
        }
    }
}

TEST(Limits, APeerAtItsOwnLimitMakesRoomWithItsIdlestConnections) {
    RunningService::Options options;
    options.config.maxConnectionsPerPeer = 32;
    RunningService running(options);

    Crowd crowd(running.port());
    crowd.add(Holding::keepAlive, "127.0.0.3");  // another phone, idle longest of all
    for (int i = 0; i < 40; ++i) crowd.add(i % 2 ? Holding::keepAlive : Holding::slowHeader, "127.0.0.2");
    crowd.start();
    EXPECT_EQ(postText(running.port(), "127.0.0.2"), "HTTP/1.1 200 OK");

    // The leaked ones went oldest first: the eight beyond the limit, and one for the text.
    EXPECT_TRUE(eventually(running, [&] { return crowd.closedCount() == 9; })) << crowd.closedCount();
    EXPECT_FALSE(crowd.closed(0));
    for (std::size_t i = 1; i <= 40; ++i) EXPECT_EQ(crowd.closed(i), i <= 9) << i;
    const auto fromThere = [&] {
        return running.service().httpServer()->openConnections(net::ip::make_address("127.0.0.2"));
    };
    EXPECT_TRUE(eventually(running, [&] { return fromThere() == 31; })) << running.onServiceThread(fromThere);
}

TEST(Limits, TheServicesOwnLoopbackConnectionYieldsLast) {
    RunningService::Options options;
    options.config.maxConnections = 4;
    options.interfaces = [] { return std::vector<NetInterface>{{"lo", {{true, "127.0.0.1"}}}}; };
    RunningService running(options);
    ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.screen().isConnected; }));

    Crowd crowd(running.port());  // idle, but newer than the loopback client's connection
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) crowd.add(Holding::keepAlive, from);
    crowd.start();
    EXPECT_EQ(postText(running.port(), "127.0.0.5"), "HTTP/1.1 200 OK");
    EXPECT_TRUE(eventually(running, [&] { return crowd.closedCount() == 1; }));
    EXPECT_TRUE(crowd.closed(0));
    EXPECT_TRUE(running.frontend.screen().isConnected);
    EXPECT_THAT(running.log.linesStartingWith("WebSocket connection closed"), IsEmpty());
}

TEST(Limits, OneAddressHoldsAtMostItsPartOfTheBodyBudget) {
    RunningService::Options options;
    options.config.bodyMemoryBudget = 1024 * 1024;
    options.config.bodyMemoryPerPeer = 256 * 1024;
    RunningService running(options);

    // 200 KiB of a 250 KiB text arrived: its room has grown to the whole
    // text, nearly all of the address's part.
    const std::string text(250 * 1024, 'a');
    Peer holder(running.port(), "127.0.0.2");
    holder.send(postHeader("/message", text.size(), "text/plain") + text.substr(0, 200 * 1024));
    ASSERT_TRUE(eventually(running, [&] { return running.service().context().bodyBudget.used() == text.size(); }));

    struct Case {
        const char* from;
        const char* status;
    } cases[] = {
        {"127.0.0.2", "HTTP/1.1 503 Service Unavailable"},
        {"127.0.0.3", "HTTP/1.1 200 OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Peer phone(running.port(), c.from);
        const std::string body(20 * 1024, 'b');
        phone.send(postHeader("/message", body.size(), "text/plain") + body);
        EXPECT_TRUE(phone.closedWithin(3s));
        EXPECT_THAT(phone.received, ::testing::StartsWith(c.status));
    }

    // Once its text has arrived, the address has its part back.
    holder.send(text.substr(200 * 1024));
    EXPECT_TRUE(holder.closedWithin(3s));
    EXPECT_THAT(holder.received, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(postText(running.port(), "127.0.0.2"), "HTTP/1.1 200 OK");
    EXPECT_TRUE(eventually(running, [&] { return running.service().context().bodyBudget.used() == 0; }));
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
