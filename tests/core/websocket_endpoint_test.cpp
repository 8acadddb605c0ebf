// The /ws endpoint: upgrade checks and refusal pages, the exact 101 answer,
// greeting, echoes and listing, with Beast's client, raw bytes and Python's
// websockets as a second real client.

#include "http_client.hpp"
#include "net/beast.hpp"
#include "running_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/beast/websocket.hpp>

#include <cstdio>
#include <fstream>

namespace pelnor::test {
namespace {

namespace websocket = beast::websocket;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The server's first message on every new connection. It is 33 bytes long, which is why the raw
// frames below start with 0x81 0x21: a final text frame with an unmasked 33-byte payload.
const std::string greeting = "Hello, WebSocket Client! by tovan";

// A Beast WebSocket client on its own event loop, used synchronously.
struct Client {
    explicit Client(std::uint16_t port) {
        beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        ws.handshake("127.0.0.1:" + std::to_string(port), "/ws");
    }
    // The buffer is local, so each call returns exactly one whole message, with its fragments
    // already joined by Beast.
    std::string read() {
        beast::flat_buffer buffer;
        ws.read(buffer);
        return beast::buffers_to_string(buffer.data());
    }
    // This loop is never run, because all calls on ws are synchronous.
    net::io_context ioc;
    // It must be declared after ioc: members are built in declaration order, and the stream takes
    // the context in its constructor.
    websocket::stream<beast::tcp_stream> ws{ioc};
};

// Keeps only the WebSocket handler's lines, so tests can compare their exact order without startup
// or HTTP lines getting in the way.
std::vector<std::string> webSocketLines(const CapturingLog& log) {
    std::vector<std::string> lines;
    for (const auto& line : log.lines())
        if (line.starts_with("WebSocket") || line.starts_with("Received from client")) lines.push_back(line);
    return lines;
}

// Rebuilds the service's error page so it can be compared byte for byte. That includes the
// six-space indentation, the title appearing twice and the four trailing spaces.
std::string page(const std::string& title, const std::string& message) {
    return "      <!doctype html>\n"
           "      <html>\n"
           "        <head><title>" +
           title +
           "</title></head>\n"
           "        <body>\n"
           "          <h1>" +
           title +
           "</h1>\n"
           "          <p>" +
           message +
           "</p>\n"
           "        </body>\n"
           "      </html>\n"
           "    ";
}

// The body of every 404 refusal on /ws that is not a usable upgrade.
const std::string notWebSocketPage = page("404 Not Found", "Only WebSocket connections are supported.");

TEST(WebSocketEndpoint, GreetsEchoesAndListsEveryMessage) {
    RunningService running;
    {
        Client client(running.port());
        EXPECT_EQ(client.read(), greeting);

        // Sets the opcode for the writes that follow, until it is changed again.
        client.ws.text(true);
        client.ws.write(net::buffer(std::string("abc")));
        EXPECT_EQ(client.read(), "Server received: abc");

        // A binary message is echoed as the list of its byte values ('h' is 104, 'i' is 105), and
        // that echo is itself sent as text, which the check on got_text confirms.
        client.ws.binary(true);
        client.ws.write(net::buffer(std::string("hi")));
        EXPECT_EQ(client.read(), "Server received: [104, 105]");
        EXPECT_TRUE(client.ws.got_text());

        client.ws.text(true);
        // An empty message still gets an echo, with nothing after the prefix.
        client.ws.write(net::buffer(std::string()));
        EXPECT_EQ(client.read(), "Server received: ");

        // write_some with false leaves the message open. The server must join "frag", "men" and
        // "ted" into one message and answer only once.
        client.ws.write_some(false, net::buffer(std::string("frag")));
        client.ws.write_some(false, net::buffer(std::string("men")));
        client.ws.write_some(true, net::buffer(std::string("ted")));
        EXPECT_EQ(client.read(), "Server received: fragmented");

        // A normal closing handshake; the server logs the disconnect only after it.
        client.ws.close(websocket::close_code::normal);
    }
    // The server logs and lists asynchronously, so the checks below would race without this wait.
    ASSERT_TRUE(running.log.waitForLine("WebSocket client disconnected"));
    // The frontend lists each message in arrival order, with the binary one in its bracketed form
    // and the empty one as an empty string.
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre("abc", "[104, 105]", "", "fragmented"));
    EXPECT_THAT(
        webSocketLines(running.log),
        ElementsAre("WebSocket client connected", "Received from client: abc", "Received from client: [104, 105]",
                    "Received from client: ", "Received from client: fragmented", "WebSocket client disconnected"));
}

// A remote text cannot split an event into two lines of the log or forge
// one; the text itself is listed and echoed as sent.
TEST(WebSocketEndpoint, ControlCharactersAreEscapedInTheLogOnly) {
    RunningService running;
    // The text holds a newline, CR, ESC, DEL, a tab, the two-byte C1 control U+0085, a non-ASCII é
    // and a literal backslash-n.
    const std::string forged = "abc\nWebSocket client disconnected\r\x1b[2J\x7f\t\xc2\x85 caf\xc3\xa9 \\n";
    {
        Client client(running.port());
        EXPECT_EQ(client.read(), greeting);
        client.ws.text(true);
        client.ws.write(net::buffer(forged));
        EXPECT_EQ(client.read(), "Server received: " + forged);
        client.ws.close(websocket::close_code::normal);
    }
    ASSERT_TRUE(running.log.waitForLine("WebSocket client disconnected"));
    EXPECT_THAT(webSocketLines(running.log),
                ElementsAre("WebSocket client connected",
                            "Received from client: abc\\nWebSocket client disconnected\\r\\x1b[2J\\x7f\\t\\u0085 "
                            "caf\xc3\xa9 \\n",
                            "WebSocket client disconnected"));
    // The frontend gets the raw text, unescaped.
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre(forged));
}

TEST(WebSocketEndpoint, ConnectionsAreIndependentAndADroppedOneEndsQuietly) {
    RunningService running;
    // This client outlives the second one, to show that a dropped peer does not disturb another.
    Client first(running.port());
    {
        Client second(running.port());
        EXPECT_EQ(first.read(), greeting);
        EXPECT_EQ(second.read(), greeting);
        // The second client writes first, but the reads run in the other order. Each echo must
        // reach only its own sender.
        second.ws.write(net::buffer(std::string("from second")));
        first.ws.write(net::buffer(std::string("from first")));
        EXPECT_EQ(first.read(), "Server received: from first");
        EXPECT_EQ(second.read(), "Server received: from second");
        // Dropping the TCP socket skips the closing handshake. The server must still log the
        // disconnect but no "WebSocket error" line.
        beast::get_lowest_layer(second.ws).socket().close();  // no closing handshake
    }
    ASSERT_TRUE(running.log.waitForLine("WebSocket client disconnected"));
    EXPECT_THAT(running.log.linesStartingWith("WebSocket error"), IsEmpty());
    // The surviving connection is still served after the other one ended.
    first.ws.write(net::buffer(std::string("still here")));
    EXPECT_EQ(first.read(), "Server received: still here");
}

TEST(WebSocketEndpoint, AcceptAnswerIsExactlyItsFourLines) {
    RunningService running;
    // Each case gives a request and the accept value expected for its key.
    struct Case {
        const char* name;
        std::string request;
        std::string accept;
    } cases[] = {
        {"the example of RFC 6455",
         "GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
         "s3pPLMBiTxaQ9kYGzzhZRbK+xOo="},
        {"no Host, a long key, letter case of the values",
         "GET /ws HTTP/1.1\r\nupgrade: WebSocket\r\nconnection: UPGRADE\r\n"
         "sec-websocket-key: a-key-that-is-much-longer-than-24-characters\r\nsec-websocket-version: 13\r\n\r\n",
         "zEmumMbr+96Vg7uuzo9vHv/ztmw="},
        {"a key that is not base64, the service's own Origin and a subprotocol",
         "GET /ws?x=1 HTTP/1.1\r\nHost: localhost:8080\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Origin: http://localhost:8080\r\nSec-WebSocket-Protocol: chat\r\n"
         "Sec-WebSocket-Key: not base64!\r\nSec-WebSocket-Version: 13\r\n\r\n",
         "qNFXnHRWK9gXMY88SCqWaExzK/Q="},
    };
    // Every case is exchanged over a fresh raw connection.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string received = rawExchange(running.port(), c.request, std::chrono::milliseconds(300));
        // The whole answer is exactly four header lines, with no extra headers and no echoed
        // subprotocol, followed at once by the greeting frame. The accept value is base64 of the
        // SHA-1 of the key text plus RFC 6455's fixed GUID. The key is hashed as sent, so a long
        // or non-base64 key still gets one.
        EXPECT_EQ(received,
                  "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: " +
                      c.accept + "\r\n\r\n" + "\x81\x21" + greeting);
    }
}

TEST(WebSocketEndpoint, BytesSentWithTheRequestAreTheFirstFrames) {
    RunningService running;
    const std::string request =
        "GET /ws HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // 0x81 means final text frame. 0x82 sets the mask bit, which client frames must carry, with
    // length 2, followed by four mask bytes.
    const std::string maskedHi("\x81\x82\x00\x00\x00\x00hi", 8);  // a zero mask leaves the payload as it is
    // The frame goes in the same write as the request, so bytes read past the header must not be
    // lost.
    const std::string received = rawExchange(running.port(), request + maskedHi, std::chrono::milliseconds(300));
    // 0x13 is 19, the length of "Server received: hi".
    EXPECT_THAT(received, HasSubstr(std::string("\x81\x21") + greeting + "\x81\x13" + "Server received: hi"));
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre("hi"));
}

TEST(WebSocketEndpoint, RefusesWhatIsNoUpgradeWithItsPage) {
    RunningService running;
    const Headers upgrade = {{"Connection", "Upgrade"}, {"Upgrade", "websocket"}};
    // Appends the case's headers to the two upgrade headers.
    auto with = [&](Headers extra) {
        Headers all = upgrade;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
    struct Case {
        const char* name;
        std::string method;
        Headers headers;
        int status;
        std::string body;
    } cases[] = {
        {"plain GET", "GET", {}, 404, notWebSocketPage},
        {"no Upgrade header",
         "GET",
         {{"Connection", "Upgrade"}, {"Sec-WebSocket-Version", "13"}},
         404,
         notWebSocketPage},
        {"upgrade to something else",
         "GET",
         {{"Connection", "Upgrade"}, {"Upgrade", "h2c"}, {"Sec-WebSocket-Version", "13"}},
         404,
         notWebSocketPage},
        {"Connection without upgrade",
         "GET",
         {{"Connection", "keep-alive"}, {"Upgrade", "websocket"}, {"Sec-WebSocket-Version", "13"}},
         404,
         notWebSocketPage},
        {"version 8", "GET", with({{"Sec-WebSocket-Version", "8"}, {"Sec-WebSocket-Key", key}}), 404, notWebSocketPage},
        {"no version", "GET", with({{"Sec-WebSocket-Key", key}}), 400,
         page("400 Bad Request", "Invalid WebSocket upgrade request: missing Sec-WebSocket-Version header.")},
        {"no key", "GET", with({{"Sec-WebSocket-Version", "13"}}), 400,
         page("400 Bad Request", "Invalid WebSocket upgrade request: missing Sec-WebSocket-Key header.")},
        {"method in lower case", "get", with({{"Sec-WebSocket-Version", "13"}, {"Sec-WebSocket-Key", key}}), 404,
         notWebSocketPage},
        {"HEAD", "HEAD", with({{"Sec-WebSocket-Version", "13"}, {"Sec-WebSocket-Key", key}}), 404, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = httpRequest(running.port(), c.method, "/ws", {}, c.headers);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
        // Every refusal, whether 404 or 400, is sent as HTML.
        EXPECT_EQ(reply.header("content-type"), "text/html");
        if (c.method == "HEAD") {
            EXPECT_EQ(reply.header("content-length"), "0");
        }
    }
    // POST on /ws is not treated as an upgrade at all; it reaches the router's plain not-found
    // text.
    EXPECT_EQ(httpRequest(running.port(), "POST", "/ws", "x", upgrade).body, "Route not found");
    // Refused requests never reach the WebSocket handler, so it logs nothing.
    EXPECT_THAT(running.log.linesStartingWith("WebSocket"), IsEmpty());
}

TEST(WebSocketEndpoint, OldProtocolVersionGetsItsEscapedPageByteForByte) {
    RunningService running;
    const std::string received =
        rawExchange(running.port(),
                    "GET /ws HTTP/1.0\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
                    std::chrono::milliseconds(500));
    // The version in the message is HTML-escaped, which turns its quotes into &quot;.
    const std::string body =
        page("400 Bad Request", "Invalid WebSocket upgrade request: unexpected HTTP version &quot;1.0&quot;.");
    // The status line answers in the request's own version, 1.0.
    EXPECT_THAT(received, StartsWith("HTTP/1.0 400 Bad Request\r\n"));
    EXPECT_THAT(received, HasSubstr("\r\nContent-Type: text/html\r\n"));
    EXPECT_THAT(received, HasSubstr("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"));
    // The body starts after the first blank line and must match the page exactly.
    EXPECT_EQ(received.substr(received.find("\r\n\r\n") + 4), body);
}

TEST(WebSocketEndpoint, MessageOverTheLimitIsRefusedAndNotListed) {
    RunningService::Options options;
    // The limit is inclusive: a 1000-byte message is echoed, and a 1001-byte one closes the
    // connection.
    options.config.maxMessageBody = 1000;
    RunningService running(options);
    Client client(running.port());
    EXPECT_EQ(client.read(), greeting);
    client.ws.write(net::buffer(std::string(1000, 'a')));
    EXPECT_EQ(client.read(), "Server received: " + std::string(1000, 'a'));

    client.ws.write(net::buffer(std::string(1001, 'b')));
    beast::flat_buffer buffer;
    beast::error_code ec;
    // The error-code overload keeps the close from throwing, so the close reason can be checked.
    client.ws.read(buffer, ec);
    EXPECT_EQ(ec, websocket::error::closed);
    // The server closes with 1009, message too big.
    EXPECT_EQ(client.ws.reason().code, websocket::close_code::too_big);

    ASSERT_TRUE(running.log.waitForLine("WebSocket client disconnected"));
    // Exactly one error line is logged, and the oversized message is never listed.
    EXPECT_THAT(running.log.linesStartingWith("WebSocket error: "), ElementsAre(StartsWith("WebSocket error: ")));
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre(std::string(1000, 'a')));
}

TEST(WebSocketEndpoint, PythonWebsocketsClientTalksToIt) {
    // Skips rather than fails when Python's websockets module cannot be imported.
    if (std::system("/usr/bin/python3 -c 'import websockets' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-websockets is not installed";
    RunningService running;
    TempDir dir;
    const auto script = dir.path() / "client.py";
    // With ping_interval=None, no keepalive pings are sent. Sending a list sends one fragmented
    // message. repr makes the empty echo's trailing blank visible as quotes.
    std::ofstream(script) << R"(import asyncio, sys, websockets
async def main():
    async with websockets.connect(sys.argv[1], ping_interval=None) as ws:
        print(await ws.recv())
        await ws.send("abc"); print(await ws.recv())
        await ws.send(b"hi"); print(await ws.recv())
        await ws.send(""); print(repr(await ws.recv()))
        await ws.send(["frag", "men", "ted"]); print(await ws.recv())
asyncio.run(main())
)";
    // timeout bounds a hung client, and 2>&1 puts Python's errors into the output shown on
    // failure.
    const std::string command = "timeout 20 /usr/bin/python3 " + script.string() +
                                " ws://127.0.0.1:" + std::to_string(running.port()) + "/ws 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        while (std::size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
        EXPECT_EQ(pclose(pipe), 0) << output;
    }
    EXPECT_EQ(output, greeting +
                          "\nServer received: abc\nServer received: [104, 105]\n'Server received: '\n"
                          "Server received: fragmented\n");
    ASSERT_TRUE(running.log.waitForLine("WebSocket client disconnected"));
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre("abc", "[104, 105]", "", "fragmented"));
}

}  // namespace
}  // namespace pelnor::test
