// The HTTP service: start-up, the route table and the service's own answers,
// over real sockets.

#include "context.hpp"
#include "files/path_text.hpp"
#include "http/accept.hpp"
#include "http/router.hpp"
#include "http/server.hpp"
#include "http_client.hpp"
#include "running_service.hpp"
#include "web/send_page.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pelnor::test {
namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Every pair here misses the table as written: a known path with another method, a trailing slash,
// another letter case, or a path that is not there, with or without a query. None of these
// requests adds headers of its own, so each gets the plain answer. Its body "Route not found" is
// 15 bytes, which is why content-length must be "15".
TEST(HttpService, UnknownRoutesAnswerRouteNotFound) {
    RunningService running;
    struct Case {
        const char* method;
        const char* target;
    } cases[] = {
        {"GET", "/message"},   {"POST", "/ws"},      {"GET", "/file"},         {"GET", "/"},
        {"POST", "/message/"}, {"POST", "/Message"}, {"PUT", "/call_history"}, {"GET", "/nothing?x=1"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags any failure in this pass with the method and target, so a failing case
        // can be found among the eight.
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        const HttpReply reply = httpRequest(running.port(), c.method, c.target);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body, "Route not found");
        EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8");
        EXPECT_EQ(reply.header("content-length"), "15");
        EXPECT_TRUE(reply.has("date"));
        // Only a substring is checked, so the rest of the x-powered-by value may change without
        // breaking the test.
        EXPECT_THAT(reply.header("x-powered-by"), HasSubstr("Beast"));
    }
}

// A browser typed the bare address: it asked for a page, so it gets one that
// leads to the send page, with the same 404. Every other client (curl, the
// phone app, a script, a browser's requests for other things) keeps the
// plain answer, and only GET and HEAD get a page.
TEST(HttpService, BrowsersAtAnUnknownAddressGetAPageLeadingToTheSendPage) {
    RunningService running;
    // accept is optional so that a request with no Accept header at all (nullopt) is kept apart
    // from one whose Accept lists other types.
    struct Case {
        const char* method;
        const char* target;
        std::optional<std::string> accept;
        bool page;
    } cases[] = {
        {"GET", "/", "text/html", true},
        {"GET", "/", "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,*/*;q=0.8", true},
        {"GET", "/", "text/html;q=0.9, */*", true},
        {"GET", "/", "application/xhtml+xml,text/html", true},
        {"GET", "/", "Text/HTML; charset=utf-8", true},
        {"GET", "/nothing?x=1", "text/html", true},
        {"GET", "/ws/", "text/html", true},
        {"HEAD", "/", "text/html", true},
        {"GET", "/", std::nullopt, false},
        {"GET", "/", "*/*", false},
        {"GET", "/", "text/*", false},
        {"GET", "/", "text/plain", false},
        {"GET", "/", "text/html;q=0", false},
        {"GET", "/", "text/htmlx", false},
        {"GET", "/", "application/json", false},
        {"HEAD", "/", std::nullopt, false},
        {"POST", "/nothing", "text/html", false},
        {"PUT", "/", "text/html", false},
        {"GET", "/message", "text/html", true},  // a path of the table with another method
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target + " Accept: " + c.accept.value_or("(none)"));
        Headers headers;
        // The header is added only when the case has one, so the nullopt cases send no Accept
        // line.
        if (c.accept) headers.emplace_back("Accept", *c.accept);
        const HttpReply reply = httpRequest(running.port(), c.method, c.target, {}, headers);
        EXPECT_EQ(reply.status, 404);
        if (c.page) {
            // The page is marked no-store and has a restrictive security policy, and these headers
            // are checked only on the page and never on the plain answer.
            EXPECT_EQ(reply.header("content-type"), "text/html; charset=utf-8");
            EXPECT_EQ(reply.header("cache-control"), "no-store");
            EXPECT_THAT(reply.header("content-security-policy"), StartsWith("default-src 'none';"));
            // For HEAD this length is still above zero, because the headers describe the page a
            // GET would receive while the body below stays empty.
            EXPECT_GT(std::stoul(reply.header("content-length")), 0u);
        } else {
            EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8");
            EXPECT_EQ(reply.header("content-length"), "15");
            EXPECT_FALSE(reply.has("content-security-policy"));
        }
        // HEAD is tested first so that a HEAD case that expects the page is held to an empty body
        // and not to the page text.
        if (std::string_view(c.method) == "HEAD") {
            EXPECT_EQ(reply.body, "");
        } else if (c.page) {
            // The link to /send is the page's purpose, and the fixed colour variable shows that
            // the send page's styling is part of the page itself.
            EXPECT_THAT(reply.body, HasSubstr(R"(<a class="primary-button" href="/send")"));
            EXPECT_THAT(reply.body, HasSubstr("--top-bar: #1976D2"));  // the send page's look, built in
            EXPECT_THAT(reply.body, Not(HasSubstr("<!-- include")));
        } else {
            EXPECT_EQ(reply.body, "Route not found");
        }
    }

    // The routes of the table answer as before, to a browser too.
    const Headers browser{{"Accept", "text/html"}};
    // /send stays 200 for a browser, so the not-found page is chosen only after routing fails. The
    // footer check expects just the last component of the download directory.
    const HttpReply send = httpRequest(running.port(), "GET", "/send", {}, browser);
    EXPECT_EQ(send.status, 200);
    EXPECT_THAT(send.body, HasSubstr("Files are saved in the <span class=\"folder\" data-slot=\"folder\">" +
                                     running.downloadDirectory().filename().string() + "</span> folder"));
    // A POST with a browser's Accept still reaches its handler, so that header changes only what
    // an unmatched request receives.
    const HttpReply message = httpRequest(running.port(), "POST", "/message", "hello", browser);
    EXPECT_EQ(message.status, 200);
    EXPECT_EQ(message.body, "Message received");
}

// The page is the same bytes whatever the request carried: nothing of it is
// written into the page, however odd or large.
TEST(HttpService, TheNotFoundPageCarriesNothingOfTheRequest) {
    RunningService running;
    // The marker is markup that must never appear in a reply, whether it arrives in the path, the
    // query or Accept.
    const std::string marker = "<script>alert(1)</script>";
    // plain is the page as served to a normal browser request, and it is the baseline every odd
    // request is compared with.
    const std::string plain = httpRequest(running.port(), "GET", "/", {}, {{"Accept", "text/html"}}).body;
    // The list has 1500 ranges, each with a quoted parameter that contains a comma, followed by
    // text/html. That adds up to 49,899 bytes, since the digits total 4,890 bytes and each entry
    // has 30 fixed bytes.
    const std::string longRanges = [] {
        std::string accept;
        for (int i = 0; i < 1500; ++i) accept += "application/x-" + std::to_string(i) + ";q=0.5;a=\"b,c\", ";
        return accept + "text/html";
    }();
    struct Case {
        const char* name;
        std::string target;
        std::string accept;
    } cases[] = {
        {"markup in the path", "/" + marker, "text/html"},
        {"markup in the query", "/?q=" + marker, "text/html"},
        {"markup in Accept", "/", "text/html;" + marker},
        {"many ranges with quoted commas", "/", longRanges},
        {"an unterminated quote", "/", "text/html;a=\"b, */*"},
        {"only separators", "/", std::string(4000, ',') + std::string(4000, ';')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = httpRequest(running.port(), "GET", c.target, {}, {{"Accept", c.accept}});
        EXPECT_EQ(reply.status, 404);
        // Each reply must be either the exact baseline page or the plain text. So a request can
        // change which answer is sent, but never the page's bytes.
        EXPECT_THAT(reply.body, AnyOf(plain, "Route not found"));
        EXPECT_THAT(reply.body, Not(HasSubstr(marker)));
    }
    // A bare GET after these requests must still get the plain answer, which shows the service
    // kept running after the large or malformed headers.
    EXPECT_EQ(httpRequest(running.port(), "GET", "/").body, "Route not found");  // still serving
}

// What an Accept header says of text/html (RFC 9110 media ranges).
TEST(AcceptHeader, ListsAMediaTypeOnlyByNameAndWithAWeightAboveZero) {
    // These cases call acceptsMediaType directly. Type names match case-insensitively once
    // surrounding spaces are trimmed, and parameters may follow. q is read case-insensitively and
    // must lie between 0 and 1 with at most three decimals. Commas inside quotes do not split
    // ranges.
    struct Case {
        const char* accept;
        bool html;
    } cases[] = {
        {"text/html", true},
        {" text/html ", true},
        {"TEXT/Html", true},
        {"text/html;level=1", true},
        {"text/html ; q=0.001", true},
        {"text/html;Q=1.000", true},
        {"text/plain, text/html;q=0.5", true},
        {"text/html;q=0, text/html;q=0.2", true},
        {"application/xml;a=\"x,text/html\", text/html", true},
        {"", false},
        {"*/*", false},
        {"text/*", false},
        {"text/html;q=0", false},
        {"text/html;q=0.000", false},
        {"text/html;q=abc", false},
        {"text/html;q=1.5", false},
        {"text/html;q=0.0001", false},
        {"text/html;q=-1", false},
        {"text/html2", false},
        {"xtext/html", false},
        {"application/xhtml+xml", false},
        {"application/xml;a=\"text/html\"", false},
        {"application/xml;a=\"x,text/html\"", false},
        {",,,;;;", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accept);
        EXPECT_EQ(acceptsMediaType(c.accept, "text/html"), c.html);
    }
}

TEST(HttpService, LogsWhereItCanBeReached) {
    RunningService::Options options;
    // The interface list is fixed by the test instead of read from the machine. The entry flagged
    // false is expected to be left out of the log.
    options.interfaces = [] {
        return std::vector<NetInterface>{{"eth0", {{true, "192.0.2.10"}, {false, "2001:db8::1"}, {true, "192.0.2.11"}}},
                                         {"wlan0", {{true, "198.51.100.7"}}}};
    };
    RunningService running(options);
    // Logging can trail the start-up, so the test first waits for the last expected line before it
    // compares the whole list.
    ASSERT_TRUE(running.log.waitForLine("Available on: wlan0 - 198.51.100.7"));
    const std::string running_line = "HTTP Server running on http://127.0.0.1:" + std::to_string(running.port());
    // ElementsAre fixes both the order and the count. The "running" line comes first, then the
    // three addresses in the order supplied, with the false-flagged address absent.
    EXPECT_THAT(running.log.lines(),
                ElementsAre(running_line, "Available on: eth0 - 192.0.2.10", "Available on: eth0 - 192.0.2.11",
                            "Available on: wlan0 - 198.51.100.7"));
    EXPECT_TRUE(running.frontend.screen().isServerRunning);
}

TEST(HttpService, PortTakenIsReportedAndMarksTheServiceOffline) {
    net::io_context ioc;
    // Binding to port 0 lets the system pick a free port. The acceptor then holds that port, with
    // address reuse off, for the life of the test, so the service's bind on the same port fails.
    tcp::acceptor blocker(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0), false);
    RunningService::Options options;
    options.config.httpPort = blocker.local_endpoint().port();
    RunningService running(options);

#ifdef _WIN32  // the system's own text for WSAEADDRINUSE
    // On Windows only the prefix is checked, because the rest is the system's own text.
    EXPECT_THAT(running.log.lines(), ElementsAre(StartsWith("Error starting HTTP server: ")));
#else
    EXPECT_THAT(running.log.lines(), ElementsAre("Error starting HTTP server: Address already in use"));
#endif
    const auto updates = running.frontend.updates();
    // Exactly two screen updates are expected: running, then not running after the failed bind.
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].isServerRunning, true);  // from the start hook, before the bind
    EXPECT_EQ(updates[1].isServerRunning, false);
    EXPECT_FALSE(running.frontend.screen().isConnected);
}

TEST(HttpService, StartsAfterTheStartDelayWithTheServiceMarkedRunningFirst) {
    RunningService::Options options;
    // With waitForHttp false the constructor does not wait for the server, so the delay can be
    // timed from outside.
    options.config.startDelay = std::chrono::milliseconds(300);
    options.waitForHttp = false;
    const auto started = std::chrono::steady_clock::now();
    RunningService running(options);

    ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.screen().isServerRunning; }));
    // The screen already shows the service as running while the log is still empty, because the
    // server's "running" line is written only after the 300 ms delay.
    EXPECT_TRUE(running.log.lines().empty());
    ASSERT_TRUE(running.log.waitUntil([](const auto& lines) { return !lines.empty(); }));
    // The time is measured from before construction, so the first log line must come at least 300
    // ms after the service was created.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_THAT(running.log.lines().front(), HasSubstr("HTTP Server running on http://127.0.0.1:"));
}

TEST(HttpService, CreatesAMissingDownloadsDirectoryWithItsParents) {
    TempDir home;
    RunningService::Options options;
    // Three levels of this path (a, b and Downloads) do not exist yet under the temporary home.
    options.config.downloadDirectory = home.path() / "a" / "b" / "Downloads";
    RunningService running(options);
    // The directory must exist by the time the constructor returns, which means start-up creates
    // every missing parent.
    EXPECT_TRUE(std::filesystem::is_directory(options.config.downloadDirectory));
}

TEST(HttpService, MalformedRequestLineGetsBadRequest) {
    RunningService running;
    // "GET" alone has neither a target nor a version, so the request line cannot be parsed.
    const std::string reply = rawExchange(running.port(), "GET\r\n\r\n");
    EXPECT_THAT(reply, HasSubstr("HTTP/1.1 400 Bad Request\r\n"));
    // This error reply's content-type has no charset, unlike the route-not-found answer.
    EXPECT_THAT(reply, HasSubstr("Content-Type: text/plain\r\n"));
    EXPECT_TRUE(reply.ends_with("\r\n\r\nBad Request"));
}

TEST(HttpService, KeepsTheConnectionForTheNextRequest) {
    RunningService running;
    // Both requests are written in one send, so the second is already in the connection when the
    // first is answered.
    const std::string twice = "GET /a HTTP/1.1\r\nHost: x\r\n\r\nGET /b HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string reply = rawExchange(running.port(), twice, std::chrono::milliseconds(300));
    size_t answers = 0;
    // The search resumes one byte past each match, so every status line is counted once. Two
    // matches prove the connection stayed open for /b.
    for (size_t at = reply.find("HTTP/1.1 404"); at != std::string::npos; at = reply.find("HTTP/1.1 404", at + 1))
        ++answers;
    EXPECT_EQ(answers, 2u);
}

TEST(HttpService, RefusedBodyIsNotReadAsTheNextRequest) {
    RunningService running;
    // The body of the first request looks like a request of its own; it must
    // not be answered.
    const std::string smuggled = "GET /inner HTTP/1.1\r\nHost: x\r\n\r\n";
    // The Content-Length covers exactly the inner request's bytes, so those bytes belong to the
    // body of the POST.
    const std::string request =
        "POST /nowhere HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" +
        smuggled;
    const std::string reply = rawExchange(running.port(), request);
    // The server refuses the unmatched POST without reading its body and closes the connection.
    // The unread bytes are therefore never parsed as a new request.
    EXPECT_THAT(reply, HasSubstr("Connection: close"));
    // The first and last positions of "HTTP/1.1 404" are equal only when there is at most one such
    // status line.
    EXPECT_EQ(reply.find("HTTP/1.1 404"), reply.rfind("HTTP/1.1 404"));
}

// A body framed in any way but exactly "chunked" (or a length) could hide a
// second request from one reader and not from another: refused, connection
// closed, and the request inside never runs.
TEST(HttpService, TransferCodingsOtherThanChunkedAreRefusedAndCloseTheConnection) {
    RunningService running;
    // hidden is a complete POST /message whose body is "hidden". Running it would add a message to
    // the screen.
    const std::string hidden = "POST /message HTTP/1.1\r\nHost: x\r\nContent-Length: 6\r\n\r\nhidden";
    // chunkedHidden is a valid chunked body carrying "shown", followed straight away by the hidden
    // request.
    const std::string chunkedHidden = "5\r\nshown\r\n0\r\n\r\n" + hidden;
    struct Case {
        const char* name;
        std::string headers;
        std::string body;
    } cases[] = {
        {"gzip", "Transfer-Encoding: gzip\r\n", hidden},
        {"identity", "Transfer-Encoding: identity\r\n", hidden},
        {"xchunked", "Transfer-Encoding: xchunked\r\n", hidden},
        {"a list ending in chunked", "Transfer-Encoding: gzip, chunked\r\n", chunkedHidden},
        {"a list after chunked", "Transfer-Encoding: chunked, gzip\r\n", hidden},
        {"chunked twice", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", chunkedHidden},
        {"chunked with a length", "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", chunkedHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply =
            rawExchange(running.port(), "POST /message HTTP/1.1\r\nHost: x\r\n" + c.headers + "\r\n" + c.body);
        EXPECT_THAT(reply, ::testing::StartsWith("HTTP/1.1 400 Bad Request\r\n"));
        // Finding no "HTTP/1.1" after the first byte means a single status line: the connection
        // closed before the bytes after the refused request could be read.
        EXPECT_EQ(reply.find("HTTP/1.1", 1), std::string::npos) << reply;  // one answer, then closed
    }
    const std::string http10 = rawExchange(
        running.port(), "POST /message HTTP/1.0\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedHidden);
    // HTTP/1.0 has no chunked coding, so a Transfer-Encoding header is refused there too, and the
    // reply uses the request's version.
    EXPECT_THAT(http10, ::testing::StartsWith("HTTP/1.0 400 Bad Request\r\n"));
    // No message was recorded, so neither "shown" nor "hidden" reached the message route in any
    // refused case.
    EXPECT_THAT(running.frontend.screen().messages, ::testing::IsEmpty());

    // Exactly chunked, in HTTP/1.1, is read as ever.
    const std::string served = rawExchange(
        running.port(), "POST /message HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: Chunked\r\n\r\n" + chunkedHidden,
        std::chrono::milliseconds(500));
    EXPECT_THAT(served, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre("shown", "hidden"));
}

// A chunked body's trailer is bounded like a header block (its fields are
// read and dropped): beyond the limit, 431 and the connection closes; a
// damaged chunk is 400. Whatever the trailer holds, the service goes on.
TEST(HttpService, ChunkedTrailersAreBoundedLikeAHeaderBlock) {
    RunningService running;
    // lines repeats one trailer line count times. At 8 bytes per "X-N: 1\r\n", 7000 lines are
    // 56,000 bytes and are served, while 100,000 lines are 800,000 bytes and are refused.
    const auto lines = [](std::size_t count, std::string_view line) {
        std::string all;
        for (std::size_t i = 0; i < count; ++i) all += line;
        return all;
    };
    struct Case {
        const char* name;
        std::string chunks;  // what follows the header block
        const char* answer;
    } cases[] = {
        {"a small trailer", "5\r\nhello\r\n0\r\nX-Sum: abc\r\n\r\n", "HTTP/1.1 200 OK\r\n"},
        {"lines just within the limit", "5\r\nhello\r\n0\r\n" + lines(7000, "X-N: 1\r\n") + "\r\n",
         "HTTP/1.1 200 OK\r\n"},
        {"one field of 65,535 bytes", "5\r\nhello\r\n0\r\nX: " + std::string(65535, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"one field of a megabyte", "5\r\nhello\r\n0\r\nX: " + std::string(1 << 20, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"many small lines", "5\r\nhello\r\n0\r\n" + lines(100'000, "X-N: 1\r\n") + "\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"a trailer that never ends", "5\r\nhello\r\n0\r\n" + std::string(300'000, 'x'),
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"a damaged chunk size", "5\r\nhello\r\nzz\r\n", "HTTP/1.1 400 Bad Request\r\n"},
    };
    // served counts the messages the screen should hold: one per case answered 200 and one per
    // follow-up probe. Two cases succeed out of seven, so the total is 2 + 7 = 9.
    std::size_t served = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = rawExchange(
            running.port(), "POST /message HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + c.chunks,
            std::chrono::milliseconds(500));
        EXPECT_THAT(reply, StartsWith(c.answer));
        // Only the expected answer decides whether the chunked request itself added a message.
        if (std::string_view(c.answer).find("200") != std::string_view::npos) {
            ++served;
        } else {
            // Every refused trailer or chunk ends the connection after exactly one answer.
            EXPECT_THAT(reply, HasSubstr("Connection: close\r\n"));
            EXPECT_EQ(reply.find("HTTP/1.1", 1), std::string::npos) << "one answer, then closed";
        }
        // A new connection after each case shows the service goes on whatever the trailer held.
        // Its message is counted as well.
        EXPECT_EQ(httpRequest(running.port(), "POST", "/message", "still here").status, 200);
        ++served;
    }
    EXPECT_EQ(running.frontend.screen().messages.size(), served);
}

// A Content-Length that is not a number cannot frame a body: the upload
// answers with its own text, other routes with the service's, and the
// connection closes either way.
TEST(HttpService, UnreadableLengthsGetTheRoutesOwnAnswerAndCloseTheConnection) {
    RunningService running;
    // None of these values is a plain decimal: a word, a sign, an exponent, an inner space and
    // hex.
    for (const char* length : {"abc", "-5", "1e3", "12 34", "0x10"}) {
        for (const auto& [target, answer] :
             {std::pair{"/file", "Invalid content length"}, std::pair{"/message", "Bad Request"},
              std::pair{"/file?x=1", "Invalid content length"}}) {
            SCOPED_TRACE(std::string(target) + " with Content-Length: " + length);
            // The body begins like a multipart part and holds a request line, so any attempt to
            // read it would show up in the reply.
            const std::string reply = rawExchange(
                running.port(), "POST " + std::string(target) +
                                    " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                                    "Content-Length: " +
                                    length + "\r\n\r\n--b\r\nGET /ws HTTP/1.1\r\n\r\n");
            EXPECT_THAT(reply, StartsWith("HTTP/1.1 400 Bad Request\r\n"));
            // The reply must end with the route's own body text, either "Invalid content length"
            // from the upload or "Bad Request" from the service.
            EXPECT_TRUE(reply.ends_with("\r\n\r\n" + std::string(answer))) << reply;
            EXPECT_EQ(reply.find("HTTP/1.1", 1), std::string::npos) << "one answer, then closed";
        }
    }
    // No message was recorded, so /message never ran its handler with a body whose length could
    // not be read.
    EXPECT_THAT(running.frontend.screen().messages, ::testing::IsEmpty());
}

// An absolute-form target is routed by its path.
TEST(HttpService, AbsoluteFormTargetsAreRoutedByTheirPath) {
    RunningService running;
    // host is the service's own address, used both inside the targets and as the Host header.
    const std::string host = "127.0.0.1:" + std::to_string(running.port());
    struct Case {
        std::string target;
        const char* answer;
    } cases[] = {
        {"http://" + host + "/message", "HTTP/1.1 200 OK"},
        {"HTTP://" + host + "/message?x=1", "HTTP/1.1 200 OK"},
        {"http://" + host + "/Message", "HTTP/1.1 404 Not Found"},
        {"http://" + host, "HTTP/1.1 404 Not Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string reply = rawExchange(
            running.port(), "POST " + c.target + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Length: 4\r\n\r\nabsl",
            std::chrono::milliseconds(300));
        EXPECT_THAT(reply, StartsWith(c.answer));
    }
    // Only the two targets answered 200 delivered their four-byte body, so the screen holds "absl"
    // twice.
    EXPECT_THAT(running.frontend.screen().messages, ElementsAre("absl", "absl"));
}

TEST(HttpService, SilentPeerIsCutOffByTheHeaderTimeout) {
    RunningService::Options options;
    // The 200 ms header timeout is far below the 3000 ms that rawExchange is willing to wait.
    options.config.headerTimeout = std::chrono::milliseconds(200);
    RunningService running(options);
    const auto started = std::chrono::steady_clock::now();
    // The request line has no blank line after it, so the header block never ends and only the
    // timeout can close the connection.
    const std::string reply = rawExchange(running.port(), "GET / HTTP/1.1\r\n", std::chrono::milliseconds(3000));
    // Finishing well before 3000 ms shows the server closed the connection itself. The empty reply
    // shows it sent nothing first.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    EXPECT_EQ(reply, "");
}

// A route table of recording handlers, served by a real HttpServer on the
// service's loop.
class RouteTable : public ::testing::Test {
protected:
    // The handler records its name under the mutex, because it runs on the service's thread while
    // calls() reads the list from the test's thread. It captures this, so the fixture must outlive
    // the server.
    Handler answering(std::string name, Response response) {
        return [this, name, response](Exchange&) -> awaitable<Response> {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(name);
            co_return response;
        };
    }

    std::uint16_t serve(Router router) {
        return running.onServiceThread([&] {
            const Context& context = running.service().context();
            m_server = std::make_unique<HttpServer>(
                context.executor, HttpContext{context.config, context.bodyBudget, context.log}, std::move(router));
            m_server->listen("127.0.0.1", 0);
            m_server->serve();
            return m_server->port();
        });
    }

    std::vector<std::string> calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    // The server is destroyed on the service's thread, before the running service is torn down
    // with the fixture.
    void TearDown() override {
        running.onServiceThread([&] { m_server.reset(); });
    }

    RunningService running;

private:
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
    // The server lives until TearDown, so every request a test makes reaches the router it was
    // given.
    std::unique_ptr<HttpServer> m_server;
};

TEST_F(RouteTable, SubRoutersThatFindNothingPassTheRequestOn) {
    Router offers;
    offers.post("/offer", answering("offer", Response::ok("offer")));
    Router history;
    history.post("/history", answering("history", Response::ok("history")));
    Router table;
    // Mounted routers are tried in the order they were mounted, then the table's own routes. A
    // router with no matching route passes the request on.
    table.mount(std::move(offers));
    table.mount(std::move(history));
    table.post("/message", answering("message", Response::ok("message")));
    const auto port = serve(std::move(table));

    EXPECT_EQ(httpRequest(port, "POST", "/history").body, "history");
    EXPECT_EQ(httpRequest(port, "POST", "/message?x=1").body, "message");
    EXPECT_EQ(httpRequest(port, "post", "/message").body, "message");  // method upper-cased for routing
    // GET on a POST-only path calls no handler and gets the service's plain answer, so the
    // recorded calls stay at three.
    EXPECT_EQ(httpRequest(port, "GET", "/history").body, "Route not found");
    EXPECT_THAT(calls(), ElementsAre("history", "message", "message"));
}

TEST_F(RouteTable, AHandlersOwnNotFoundEndsTheDispatch) {
    Router sub;
    // The sub-router's own 404 counts as an answer, not as "no route", so "later" is never
    // reached.
    sub.post("/x", answering("sub", Response{http::status::not_found, "Route not found"}));
    Router table;
    table.mount(std::move(sub));
    table.post("/x", answering("later", Response::ok("later")));
    const auto port = serve(std::move(table));

    const HttpReply reply = httpRequest(port, "POST", "/x");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, "Route not found");
    EXPECT_THAT(calls(), ElementsAre("sub"));
}

TEST_F(RouteTable, HeadTwinOfAGetRouteHasTheStatusAndNoBody) {
    Router table;
    // Only GET is registered. HEAD is answered by the same handler, which is why the handler is
    // recorded twice.
    table.get("/page", answering("page", Response{http::status::not_found, "<p>refused</p>", "text/html"}));
    const auto port = serve(std::move(table));

    const HttpReply head = httpRequest(port, "HEAD", "/page");
    EXPECT_EQ(head.status, 404);
    EXPECT_EQ(head.body, "");
    // The HEAD reply has content-length "0" while keeping the handler's status and content type.
    EXPECT_EQ(head.header("content-length"), "0");
    EXPECT_EQ(head.header("content-type"), "text/html");
    const HttpReply get = httpRequest(port, "GET", "/page");
    EXPECT_EQ(get.body, "<p>refused</p>");
    EXPECT_THAT(calls(), ElementsAre("page", "page"));
}

TEST_F(RouteTable, AHandlersExtraHeadersGoOutWithGetAndHead) {
    Response page{http::status::ok, "<p>page</p>", "text/html"};
    // The extra headers are set on the Response itself and are expected unchanged on both GET and
    // HEAD.
    page.headers = {{"Cache-Control", "no-store"}, {"Content-Security-Policy", "default-src 'none'"}};
    Router table;
    table.get("/page", answering("page", page));
    const auto port = serve(std::move(table));

    for (const char* method : {"GET", "HEAD"}) {
        SCOPED_TRACE(method);
        const HttpReply reply = httpRequest(port, method, "/page");
        EXPECT_EQ(reply.header("cache-control"), "no-store");
        EXPECT_EQ(reply.header("content-security-policy"), "default-src 'none'");
        EXPECT_EQ(reply.header("content-type"), "text/html");
    }
}

// When no charset is given, the content type follows the body's bytes. ASCII or empty text is
// text/plain, and other bytes become application/octet-stream. An explicit text/html gets ";
// charset=utf-8" only when its body is not ASCII, and a type that already names a charset is kept
// as given.
TEST_F(RouteTable, ContentTypeFollowsTheBodyText) {
    struct Case {
        const char* path;
        Response response;
        const char* contentType;
    } cases[] = {
        {"/ascii", Response::ok("plain"), "text/plain; charset=utf-8"},
        {"/utf8", Response::ok("caf\xc3\xa9"), "application/octet-stream; charset=utf-8"},
        {"/html-ascii", Response{http::status::ok, "<b>x</b>", "text/html"}, "text/html"},
        {"/html-utf8", Response{http::status::ok, "<b>\xc3\xa9</b>", "text/html"}, "text/html; charset=utf-8"},
        {"/html-named", Response{http::status::ok, "<b>\xc3\xa9</b>", "text/html; charset=utf-8"},
         "text/html; charset=utf-8"},
        {"/empty", Response::ok(""), "text/plain; charset=utf-8"},
    };
    Router table;
    for (const auto& c : cases) table.get(c.path, answering(c.path, c.response));
    const auto port = serve(std::move(table));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const HttpReply reply = httpRequest(port, "GET", c.path);
        EXPECT_EQ(reply.header("content-type"), c.contentType);
        EXPECT_EQ(reply.body, c.response.body);
        // The length counts bytes, not characters: "caf\xc3\xa9" is 5 bytes, so content-length
        // "5".
        EXPECT_EQ(reply.header("content-length"), std::to_string(c.response.body.size()));
    }
}

TEST_F(RouteTable, FailingHandlerGetsInternalServerErrorAndAReport) {
    Router table;
    table.post("/boom", [](Exchange&) -> awaitable<Response> {
        // The throw comes before co_return, so the server sees the exception and never a result.
        throw std::runtime_error("kaput");
        co_return Response::ok("never");
    });
    const auto port = serve(std::move(table));

    const HttpReply reply = httpRequest(port, "POST", "/boom");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "Internal Server Error");
    // The 500 reply's content type has no charset, like the bad-request reply.
    EXPECT_EQ(reply.header("content-type"), "text/plain");
    // The exception text reaches the log's reports, and the 404 that follows shows the server kept
    // serving.
    EXPECT_THAT(running.log.reports(), ElementsAre(HasSubstr("kaput")));
    EXPECT_EQ(httpRequest(port, "GET", "/still-serving").status, 404);
}

TEST_F(RouteTable, BodiesAreReadWholeOrPieceByPiece) {
    Router table;
    table.post("/whole", [](Exchange& exchange) -> awaitable<Response> {
        // readBody(1024) returns the whole body up to 1024 bytes, from a Content-Length body or
        // from chunks.
        co_return Response::ok(co_await exchange.readBody(1024));
    });
    table.post("/bounded", [](Exchange& exchange) -> awaitable<Response> {
        try {
            // The limit here is 4 bytes, so the 5-byte "12345" makes readBody throw BodyTooLarge.
            co_await exchange.readBody(4);
        } catch (const BodyTooLarge& e) {
            co_return Response{http::status::payload_too_large, e.what()};
        }
        co_return Response::ok("read");
    });
    const auto port = serve(std::move(table));

    EXPECT_EQ(httpRequest(port, "POST", "/whole", "hello body").body, "hello body");
    // The two chunks, of 5 and 6 bytes, are joined into the 11-byte "hello world".
    const std::string chunked =
        rawExchange(port,
                    "POST /whole HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                    "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n");
    EXPECT_TRUE(chunked.ends_with("\r\n\r\nhello world")) << chunked;
    const HttpReply tooLarge = httpRequest(port, "POST", "/bounded", "12345");
    EXPECT_EQ(tooLarge.status, 413);
    // The rest of the oversized body is left unread, so the server closes the connection instead
    // of reusing it.
    EXPECT_EQ(tooLarge.header("connection"), "close");
}

TEST_F(RouteTable, ExpectContinueIsAnsweredWhenTheBodyIsWanted) {
    Router table;
    table.post("/whole", [](Exchange& exchange) -> awaitable<Response> {
        co_return Response::ok(co_await exchange.readBody(1024));
    });
    const auto port = serve(std::move(table));

    net::io_context ioc;
    tcp::socket socket(ioc);
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    // Only the header block is sent, with Expect: 100-continue. The body waits for the interim
    // answer.
    net::write(socket, net::buffer(std::string_view(
                           "POST /whole HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n")));
    // The interim reply "HTTP/1.1 100 Continue\r\n\r\n" is exactly 25 bytes, so a fixed read of 25
    // bytes takes it and nothing more.
    std::string interim(25, '\0');
    net::read(socket, net::buffer(interim));
    EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    // The 4 bytes sent here match the declared Content-Length, and the handler echoes them as the
    // final response.
    net::write(socket, net::buffer(std::string_view("data")));
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    EXPECT_EQ(response.body(), "data");
}

// The send page's footer names the folder files go to: its own name only,
// written as text whatever it holds.
TEST(SendPage, TheFooterNamesTheFolderFilesGoTo) {
    struct Case {
        const char* folder;
        const char* shown;
    };
    // Only the last component of the folder's path is shown, and a trailing slash is ignored.
    // Non-ASCII names are kept as they are, while < and > are written as &lt; and &gt;.
    const Case cases[] = {
        {"/home/ana/Downloads", "Downloads"},
        {"/srv/Phone inbox/", "Phone inbox"},
        {"/home/ana/Téléchargements", "Téléchargements"},
        {"/tmp/<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The folder is given as UTF-8 text and converted with pathFromUtf8 before sendPageFor
        // builds the page.
        const std::string page = sendPageFor(pathFromUtf8(c.folder));
        EXPECT_THAT(page, HasSubstr(std::string("Files are saved in the <span class=\"folder\" data-slot=\"folder\">") +
                                    c.shown + "</span> folder of this computer."));
        // The raw markup must not appear anywhere in the page, not only inside the footer span.
        EXPECT_THAT(page, Not(HasSubstr("<img src=x")));
    }
}

}  // namespace
}  // namespace pelnor::test
