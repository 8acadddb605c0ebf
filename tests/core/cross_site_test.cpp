// The cross-site rule: what a page of another site makes a browser send is
// refused before any route sees it, on every route; the service's own pages,
// and clients that send no Origin, are served.

#include "http/origin.hpp"
#include "http_client.hpp"
#include "running_service.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelnor::test {
namespace {

using ::testing::IsEmpty;
using ::testing::StartsWith;

// Checks the rule that lets a request through only when its Origin is the service itself, first as
// a pure function and then against a running service. isOwnOrigin takes an Origin, the Host header
// if any, and the machine's name; the table shows it true only for an http origin whose host and
// port repeat the Host header and whose host is a plain address, localhost or the machine's name.
// The fixture tests send one raw request per route, built by everyRoute and send, and check the
// shared 403, that nothing happened, and what is served without an Origin or with the service's
// own.
TEST(OriginRule, ServesOnlyTheServiceItselfReachedByAnAddressOrItsOwnName) {
    // One row of the table; a host of nullopt stands for a request that carries no Host header at
    // all, which is refused even when the Origin is otherwise right.
    struct Case {
        const char* origin;
        std::optional<std::string_view> host;
        bool own;
    } cases[] = {
        {"http://192.168.1.20:8080", "192.168.1.20:8080", true},
        {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
        {"http://[::1]:8080", "[::1]:8080", true},
        {"http://[fe80::1%25eth0]:8080", "[fe80::1%25eth0]:8080", false},  // a zone is no plain literal
        {"http://localhost:8080", "localhost:8080", true},
        {"http://LocalHost:8080", "localhost:8080", true},
        {"http://mydesk:8080", "mydesk:8080", true},
        {"http://mydesk.local:8080", "MyDesk.local:8080", true},
        {"http://10.0.0.5", "10.0.0.5", true},
        // another site, or no site at all
        {"http://evil.example", "192.168.1.20:8080", false},
        {"null", "192.168.1.20:8080", false},
        {"", "192.168.1.20:8080", false},
        // the desktop's address, but another port or scheme
        {"http://192.168.1.20:3000", "192.168.1.20:8080", false},
        {"https://192.168.1.20:8080", "192.168.1.20:8080", false},
        {"http://192.168.1.20", "192.168.1.20:8080", false},
        // a foreign name rebound to the desktop's address: Host says the same name
        {"http://rebound.example:8080", "rebound.example:8080", false},
        {"http://mydesk.example.com:8080", "mydesk.example.com:8080", false},
        {"http://mydesk.local.evil:8080", "mydesk.local.evil:8080", false},
        {"http://1.2.3:8080", "1.2.3:8080", false},  // not a dotted quad
        // malformed
        {"http://192.168.1.20:8080/", "192.168.1.20:8080", false},
        {"http://user@192.168.1.20:8080", "user@192.168.1.20:8080", false},
        {"http://192.168.1.20:80x", "192.168.1.20:80x", false},
        {"http://192.168.1.20:8080", std::nullopt, false},
    };
    // The failure message names both the origin and the host, so a failing row of this table can
    // be found without counting.
    for (const Case& c : cases) {
        EXPECT_EQ(isOwnOrigin(c.origin, c.host, "mydesk"), c.own) << c.origin << " / " << c.host.value_or("no host");
    }
    // An origin with no host part is refused even when the machine's name is empty too, so an
    // empty name never matches an empty host.
    EXPECT_FALSE(isOwnOrigin("http://:8080", ":8080", ""));
    // The machine's name matches without regard to case, bare or with the .local suffix; any other
    // suffix, as in the next line, is a foreign name.
    EXPECT_TRUE(namesThisMachine("Desk-7.local", "desk-7"));
    EXPECT_FALSE(namesThisMachine("desk-7.lan", "desk-7"));
    // The Host variant strips the port before matching the name, and takes a bracketed IPv6
    // literal as the machine's own.
    EXPECT_TRUE(hostHeaderNamesThisMachine("desk-7.local:8080", "desk-7"));
    EXPECT_TRUE(hostHeaderNamesThisMachine("[::1]:8080", "desk-7"));
    EXPECT_FALSE(hostHeaderNamesThisMachine("desk-7.lan:8080", "desk-7"));
    // A port that is not a number makes the Host header fail even though its address is a literal.
    EXPECT_FALSE(hostHeaderNamesThisMachine("10.0.0.1:http", "desk-7"));
}

// One request of each route, as a foreign page could make a browser send it.
struct RouteRequest {
    const char* name;
    // Each header line already ends in CRLF, so send can append Host, Origin and Content-Length
    // straight after it.
    std::string head;  // request line and route headers; Host and Origin are added
    std::string body;
};

// Each body is one the route accepts from a real client, so in the refusal test a 403 can only
// come from the origin rule, and in the served test the same requests prove the routes work. The
// order matters: the expected statuses in TheServicesOwnPagesAndClientsWithoutOriginAreServed are
// matched to these entries by index.
std::vector<RouteRequest> everyRoute() {
    // One multipart part whose boundary XYZ matches the upload route's Content-Type; its file name
    // is looked for in the download folder once the requests have been served.
    const std::string part =
        "--XYZ\r\nContent-Disposition: form-data; name=\"file\"; "
        "filename=\"dropped.txt\"\r\n\r\npayload\r\n--XYZ--\r\n";
    // An offer of one file; each sender that is served adds one offer, which is why two senders
    // leave two offers.
    const std::string offer = R"({"android_name":"Pixel","file_list_for_accept":[{"name":"a.jpg"}]})";
    return {
        {"upload", "POST /file HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=XYZ\r\n", part},
        {"text", "POST /message HTTP/1.1\r\nContent-Type: text/plain\r\n", "hello from a page"},
        {"link", "POST /message HTTP/1.1\r\nContent-Type: text/plain\r\n", "https://opens.example/page"},
        {"call history", "POST /call_history HTTP/1.1\r\nContent-Type: application/json\r\n", R"({"calls":[1]})"},
        {"offer", "POST /send_file_accept_notification HTTP/1.1\r\nContent-Type: application/json\r\n", offer},
        {"websocket",
         "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n",
         ""},
        {"unknown route", "GET /anything HTTP/1.1\r\n", ""},
    };
}

// Builds the whole request by hand, so Host and Origin are exactly what the case says, and returns
// whatever the service answered within 300 ms.
std::string send(std::uint16_t port, const RouteRequest& route, const std::string& host,
                 const std::optional<std::string>& origin) {
    // Connection: close makes the service end the connection after its answer, so the raw exchange
    // collects one whole response.
    std::string request = route.head + "Host: " + host + "\r\nConnection: close\r\n";
    // With no origin the header is left out entirely, as a non-browser client would send it.
    if (origin) request += "Origin: " + *origin + "\r\n";
    // Only the POST routes carry a body; the WebSocket and unknown-route GETs get no
    // Content-Length.
    if (route.head.starts_with("POST")) request += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    return rawExchange(port, request + "\r\n" + route.body, std::chrono::milliseconds(300));
}

class CrossSite : public ::testing::Test {
protected:
    // Every test starts the service attached, so the offer route has a window to report to and the
    // served test expects 200 for it.
    static RunningService::Options options() {
        RunningService::Options o;
        o.attached = true;
        return o;
    }
    void SetUp() override {
        // Reports every link as opened without starting anything, so a served link request never
        // reaches a real program; openedUris shows whether the service asked at all.
        running.frontend.uriOpener = [](const std::string&) {
            return UriOpenResult{UriOpenResult::Outcome::Opened, {}};
        };
    }
    // The Host value the service takes as its own: the loopback address with the port it listens
    // on.
    std::string own() const { return "127.0.0.1:" + std::to_string(port()); }
    // The const_cast lets the const helpers ask the running service for its port.
    std::uint16_t port() const { return const_cast<RunningService&>(running).port(); }

    // Constructed with the fixture, before SetUp, so the opener set there replaces the frontend's
    // default before any request is sent.
    RunningService running{options()};
};

TEST_F(CrossSite, EveryRouteRefusesPagesOfOtherSitesAndNothingHappens) {
    const std::string other = "127.0.0.1:" + std::to_string(port() == 65535 ? 1 : port() + 1);
    // All rows but the last keep the service's own Host, so only the Origin differs; the rebound
    // row makes Host and Origin agree on a foreign name, which the name rule alone must refuse.
    struct Origin {
        const char* name;
        std::string host;
        std::string origin;
    } origins[] = {
        {"another site", own(), "http://evil.example"},
        {"opaque origin", own(), "null"},
        {"same address, other port", own(), "http://" + other},
        {"same address, https", own(), "https://" + own()},
        {"rebound name", "rebound.example:" + std::to_string(port()),
         "http://rebound.example:" + std::to_string(port())},
    };
    // Seven routes times five origins: 35 requests, every one expected to get the same refusal.
    for (const RouteRequest& route : everyRoute()) {
        for (const Origin& o : origins) {
            SCOPED_TRACE(std::string(route.name) + " from " + o.name);
            const std::string answer = send(port(), route, o.host, o.origin);
            // The exact status line, headers and body show that the refusal is the one shared
            // answer given before routing, not a route's own error.
            EXPECT_THAT(answer, StartsWith("HTTP/1.1 403 Forbidden\r\n")) << answer;
            EXPECT_NE(answer.find("\r\nContent-Type: text/plain; charset=utf-8\r\n"), std::string::npos);
            EXPECT_NE(answer.find("\r\nDate: "), std::string::npos);
            EXPECT_TRUE(answer.ends_with("\r\n\r\nForbidden: requests from other sites are not served")) << answer;
        }
    }
    // Nothing of it reached the desktop.
    EXPECT_THAT(std::vector(std::filesystem::directory_iterator(running.downloadDirectory()), {}), IsEmpty());
    // After all 35 refusals, neither the screen nor the offers nor the opened links have changed.
    const Screen screen = running.frontend.screen();
    EXPECT_THAT(screen.messages, IsEmpty());
    EXPECT_THAT(screen.files, IsEmpty());
    EXPECT_THAT(running.frontend.openedUris(), IsEmpty());
    EXPECT_THAT(running.frontend.offers(), IsEmpty());
    // No log line mentions a WebSocket client, so no refused upgrade was accepted.
    EXPECT_THAT(running.log.lines(), ::testing::Not(::testing::Contains(::testing::HasSubstr("WebSocket client"))));
}

TEST_F(CrossSite, TheServicesOwnPagesAndClientsWithoutOriginAreServed) {
    struct Sender {
        const char* name;
        std::optional<std::string> origin;
    } senders[] = {{"no origin", std::nullopt}, {"own page", "http://" + own()}};
    // One status per entry of everyRoute, by index: the five POST routes answer 200, the WebSocket
    // upgrade 101 and the unknown route 404.
    const char* expected[] = {"200", "200", "200", "200", "200", "101", "404"};
    for (const Sender& sender : senders) {
        // Set again before each sender's round, so both rounds start from the same attached state.
        running.frontend.setAttached(true);
        const auto routes = everyRoute();
        for (std::size_t i = 0; i < routes.size(); ++i) {
            SCOPED_TRACE(std::string(routes[i].name) + " from " + sender.name);
            EXPECT_THAT(send(port(), routes[i], own(), sender.origin),
                        StartsWith("HTTP/1.1 " + std::string(expected[i])));
        }
    }
    // The served upload saved its part under the file name it carried.
    EXPECT_TRUE(std::filesystem::exists(running.downloadDirectory() / "dropped.txt"));
    // One offer from each of the two senders.
    EXPECT_EQ(running.frontend.offers().size(), 2u);
    // Links from senders without a key are listed, never opened.
    EXPECT_THAT(running.frontend.openedUris(), IsEmpty());
}

// The send page opened through a name the rule would not trust (a router's
// DNS name) moves to the address the browser reached, where it can send.
TEST_F(CrossSite, TheSendPageReachedByAForeignNameMovesToTheAddress) {
    const std::string portText = std::to_string(port());
    // The expected status, and the Location header, which is empty where the page is served
    // directly.
    struct Case {
        std::string host;
        int status;
        std::string location;
    } cases[] = {
        {"mydesk.lan:" + portText, 307, "http://127.0.0.1:" + portText + "/send"},
        {"rebound.example:" + portText, 307, "http://127.0.0.1:" + portText + "/send"},
        {own(), 200, ""},
        {"localhost:" + portText, 200, ""},
        {"[::1]:" + portText, 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // The Host header is given explicitly, so the service sees the name the browser was told
        // to use.
        const HttpReply reply = httpRequest(port(), "GET", "/send", {}, {{"Host", c.host}});
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("location"), c.location);
        // Both the redirect and the page carry no-store, so a browser does not keep either answer
        // for later.
        EXPECT_EQ(reply.header("cache-control"), "no-store");
    }
}

}  // namespace
}  // namespace pelnor::test
