// POST /message over real sockets, with the service's own loopback
// connection up, so that forwarding through the channel is observed as the
// WebSocket endpoint sees it.

#include "http_client.hpp"
#include "running_service.hpp"

#include "messages/link_opening.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace pelnor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::vector<NetInterface> loopbackInterface() { return {{"lo-test", {{true, "127.0.0.1"}}}}; }

// The desktop's link opener as the tests script it, by URI.
UriOpenResult scriptedOpener(const std::string& uri) {
    if (uri.starts_with("https://opens.example")) return {UriOpenResult::Outcome::Opened, {}};
    if (uri.starts_with("https://fails.example")) return {UriOpenResult::Outcome::Failed, "No application for it"};
    return {};
}

class MessageEndpoint : public ::testing::Test {
protected:
    RunningService::Options options() {
        RunningService::Options o;
        o.clock = &clock;
        o.interfaces = loopbackInterface;
        o.attached = true;
        o.config.maxMessageBody = 4096;
        return o;
    }

    void SetUp() override {
        running.frontend.uriOpener = scriptedOpener;
        key = running.pairPhone();  // only a paired phone's links open
        // Connected, and the greeting's notice is in.
        ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.notices() == 1; }));
    }

    // Whether `text` went through the channel: a sentinel sent after it comes
    // back through the same ordered connection, so a forwarded text has been
    // received by then.
    bool forwardedBefore(const std::string& sentinel, const std::string& text) {
        EXPECT_EQ(httpRequest(running.port(), "POST", "/message", sentinel).status, 200);
        EXPECT_TRUE(running.log.waitForLine("Received from client: " + sentinel));
        const auto lines = running.log.lines();
        const auto end = std::find(lines.begin(), lines.end(), "Received from client: " + sentinel);
        // The log shows control characters escaped.
        return std::find(lines.begin(), end, "Received from client: " + Log::escapeControls(text)) != end;
    }

    // A text from the paired phone.
    HttpReply fromPhone(const std::string& text, Headers headers = {}) {
        headers.emplace_back("X-Pelnor-Key", key);
        return httpRequest(running.port(), "POST", "/message", text, headers);
    }

    ManualClock clock;  // each sender has a link opened at most every 2 s
    RunningService running{options()};
    std::string key;
};

TEST_F(MessageEndpoint, AnswersListsOpensOrForwardsEachText) {
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::string> contentType;
        int status;
        std::string answer;
        std::vector<std::string> listed;  // appended to the messages
        std::vector<std::string> asked;   // URIs the opener was asked about
        bool forwarded;
    } cases[] = {
        {"plain text", "hello there", {}, 200, "Message received", {"hello there"}, {}, true},
        {"empty body", "", {}, 200, "Message received", {""}, {}, true},
        {"link the desktop opens",
         "https://opens.example/a",
         {},
         200,
         "Message received",
         {"https://opens.example/a"},
         {"https://opens.example/a"},
         false},
        {"link the desktop cannot open",
         "http://example.com/b",
         {},
         200,
         "Message received",
         {"http://example.com/b"},
         {"http://example.com/b"},
         true},
        {"scheme in capitals is no link",
         "HTTPS://OPENS.EXAMPLE/c",
         {},
         200,
         "Message received",
         {"HTTPS://OPENS.EXAMPLE/c"},
         {},
         true},
        {"words around a link",
         "see https://opens.example/d now",
         {},
         200,
         "Message received",
         {"see https://opens.example/d now"},
         {},
         true},
        // Only a whole web address is handed to the desktop; any other scheme
        // with a web address inside is a text like any other.
        {"scheme in any letter case",
         "HTTPS://opens.example/g?next=https://x",
         {},
         200,
         "Message received",
         {"HTTPS://opens.example/g?next=https://x"},
         {"https://opens.example/g?next=https://x"},
         false},
        {"non-ASCII path",
         "https://opens.example/caf\xc3\xa9",
         {},
         200,
         "Message received",
         {"https://opens.example/caf\xc3\xa9"},
         {"https://opens.example/caf%C3%A9"},
         false},
        {"local file",
         "file:///etc/passwd#http://opens.example",
         {},
         200,
         "Message received",
         {"file:///etc/passwd#http://opens.example"},
         {},
         true},
        {"script",
         "javascript:alert(1)//http://opens.example",
         {},
         200,
         "Message received",
         {"javascript:alert(1)//http://opens.example"},
         {},
         true},
        {"network share",
         "smb://host/share/http://opens.example",
         {},
         200,
         "Message received",
         {"smb://host/share/http://opens.example"},
         {},
         true},
        {"custom scheme",
         "myapp://do?x=https://opens.example",
         {},
         200,
         "Message received",
         {"myapp://do?x=https://opens.example"},
         {},
         true},
        {"a line break inside",
         "https://opens.example/h\nhttps://opens.example/i",
         {},
         200,
         "Message received",
         {"https://opens.example/h\nhttps://opens.example/i"},
         {},
         true},
        {"trailing blank",
         "https://opens.example/j ",
         {},
         200,
         "Message received",
         {"https://opens.example/j "},
         {},
         true},
        {"ISO-8859-1 body",
         "caf\xe9",
         "text/plain; charset=ISO-8859-1",
         200,
         "Message received",
         {"caf\xc3\xa9"},
         {},
         true},
        {"malformed UTF-8",
         "caf\xe9",
         {},
         500,
         "Error processing message: Unfinished UTF-8 sequence at offset 3",
         {},
         {},
         false},
        {"unreadable content type",
         "hello",
         "text plain",
         500,
         "Error processing message: Invalid media type \"text plain\": expected \"/\" at position 4",
         {},
         {},
         false},
        {"link that is no URI",
         "http://[::1/e",
         {},
         500,
         "Error processing message: Unterminated IPv6 address at character 8 of \"http://[::1/e\"",
         {"http://[::1/e"},
         {},
         false},
        {"link opener fails",
         "https://fails.example/f",
         {},
         500,
         "Error processing message: No application for it",
         {"https://fails.example/f"},
         {"https://fails.example/f"},
         false},
        {"body over the limit",
         std::string(4097, 'x'),
         {},
         413,
         "Error processing message: Request body exceeds the limit of 4096 bytes",
         {},
         {},
         false},
        {"decoded text over the limit",
         std::string(2100, '\xe9'),
         "text/plain; charset=latin1",
         413,
         "Error processing message: Request body exceeds the limit of 4096 bytes",
         {},
         {},
         false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto messagesBefore = running.frontend.screen().messages;
        const auto askedBefore = running.frontend.openedUris().size();
        clock.advance(LinkOpening::pauseMicros);
        Headers headers;
        if (c.contentType) headers.emplace_back("Content-Type", *c.contentType);

        const HttpReply reply = fromPhone(c.body, headers);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.answer);

        const auto messages = running.frontend.screen().messages;
        EXPECT_THAT(std::vector(messages.begin() + messagesBefore.size(), messages.end()), ElementsAreArray(c.listed));
        const auto asked = running.frontend.openedUris();
        EXPECT_THAT(std::vector(asked.begin() + askedBefore, asked.end()), ElementsAreArray(c.asked));
        if (c.status != 200) {
            EXPECT_TRUE(running.log.waitForLine(c.answer));
        }

        const std::string sentinel = "sentinel " + std::to_string(++round);
        EXPECT_EQ(forwardedBefore(sentinel, c.listed.empty() ? c.body : c.listed.front()), c.forwarded);
        // A forwarded text came back through the WebSocket endpoint and is
        // still listed once.
        const auto after = running.frontend.screen().messages;
        auto expected = messagesBefore;
        expected.insert(expected.end(), c.listed.begin(), c.listed.end());
        expected.push_back(sentinel);
        EXPECT_THAT(after, ElementsAreArray(expected));
    }
    EXPECT_THAT(running.log.reports(), IsEmpty());
}

TEST_F(MessageEndpoint, ForwardedTextRaisesTheNoticeThroughItsEcho) {
    const int before = running.frontend.notices();
    ASSERT_EQ(httpRequest(running.port(), "POST", "/message", "ping me").status, 200);
    ASSERT_TRUE(running.log.waitForLine("Received message: Server received: ping me"));
    EXPECT_TRUE(running.frontend.waitUntil([&](const auto& f) { return f.notices() == before + 1; }));
}

// A long text is logged as the start of it and its length, on each of the
// lines that show it (received by the endpoint, echoed to the loopback).
TEST_F(MessageEndpoint, LongTextsReachTheLogCut) {
    const std::string text(4000, 'x');
    ASSERT_EQ(httpRequest(running.port(), "POST", "/message", text).status, 200);
    const std::string cut = std::string(1024 - std::string("Received message: Server received: ").size(), 'x');
    ASSERT_TRUE(running.log.waitForLine("Received message: Server received: " + cut + "\u2026 (4035 bytes)"));
    for (const std::string& line : running.log.lines()) EXPECT_LE(line.size(), 1024u + 32u);
}

TEST_F(MessageEndpoint, OpenedLinkIsNotForwardedAndRaisesNoNotice) {
    const int before = running.frontend.notices();
    ASSERT_EQ(fromPhone("https://opens.example/x").status, 200);
    ASSERT_FALSE(forwardedBefore("after the link", "https://opens.example/x"));
    ASSERT_TRUE(running.log.waitForLine("Received message: Server received: after the link"));
    EXPECT_TRUE(running.frontend.waitUntil([&](const auto& f) { return f.notices() == before + 1; }));
}

// What one sender gets opened in a burst: a link every 2 s, the rest listed
// and forwarded like any text.
TEST_F(MessageEndpoint, ABurstOfLinksOpensOnePerTwoSeconds) {
    const auto asked = running.frontend.openedUris().size();
    for (int i = 0; i < 200; ++i) {  // over 5 s
        const std::string link = "https://opens.example/" + std::to_string(i);
        ASSERT_EQ(fromPhone(link).status, 200);
        clock.advance(25'000);
    }
    const auto opened = running.frontend.openedUris();
    EXPECT_THAT(std::vector(opened.begin() + asked, opened.end()),
                ElementsAre("https://opens.example/0", "https://opens.example/80", "https://opens.example/160"));
    EXPECT_TRUE(forwardedBefore("after the burst", "https://opens.example/199"));
    EXPECT_EQ(running.frontend.screen().messages.size(), 201u);
}

// Links to this computer never open on their own, whoever sends them.
TEST_F(MessageEndpoint, ALinkToThisComputerIsListedAndForwarded) {
    for (const std::string link : {"http://127.0.0.1:631/", "http://user:pw@opens.example/", "http://0x7f.1/admin"}) {
        SCOPED_TRACE(link);
        clock.advance(LinkOpening::pauseMicros);
        ASSERT_EQ(fromPhone(link).status, 200);
        EXPECT_TRUE(forwardedBefore("after " + link, link));
    }
    EXPECT_THAT(running.frontend.openedUris(), IsEmpty());
}

// A sender without a key (curl, the app) is served as before, but its links
// are listed and forwarded like any text, never opened; nor is a link that
// is no URI an error then.
TEST_F(MessageEndpoint, ALinkFromASenderWithoutAKeyIsListedNotOpened) {
    for (const std::string text : {"https://opens.example/y", "http://[::1/e"}) {
        SCOPED_TRACE(text);
        clock.advance(LinkOpening::pauseMicros);
        const HttpReply reply = httpRequest(running.port(), "POST", "/message", text);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "Message received");
        EXPECT_TRUE(forwardedBefore("after " + text, text));
    }
    EXPECT_THAT(running.frontend.openedUris(), IsEmpty());
    EXPECT_THAT(running.frontend.screen().messages,
                ElementsAre("https://opens.example/y", "after https://opens.example/y", "http://[::1/e",
                            "after http://[::1/e"));
}

TEST(MessageEndpointWithLinksOff, ALinkIsListedAndForwardedNeverOpened) {
    RunningService::Options options;
    options.interfaces = loopbackInterface;
    options.attached = true;
    options.config.openLinks = false;
    RunningService running(options);
    running.frontend.uriOpener = scriptedOpener;
    ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.notices() == 1; }));

    ASSERT_EQ(httpRequest(running.port(), "POST", "/message", "https://opens.example/x",
                          {{"X-Pelnor-Key", running.pairPhone()}})
                  .body,
              "Message received");
    EXPECT_TRUE(running.log.waitForLine("Received from client: https://opens.example/x"));
    EXPECT_THAT(running.frontend.openedUris(), IsEmpty());
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre("https://opens.example/x"));
}

TEST(MessageEndpointWithoutChannel, ListsAndAnswersWhenNoLoopbackConnectionExists) {
    RunningService running;  // no interfaces, so no channel
    const HttpReply reply = httpRequest(running.port(), "POST", "/message?from=phone", "hello");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "Message received");
    EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8");
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre("hello"));
    EXPECT_THAT(running.log.linesStartingWith("Error"), IsEmpty());
}

}  // namespace
}  // namespace pelnor::test
