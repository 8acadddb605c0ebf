// The desktop page: the window as a page for this computer's user, on a
// listener of its own. Logged in through a one-time link, live over one
// WebSocket, acting on the service's machine; refusing everyone else.

#include "desktop/login_codes.hpp"
#include "desktop/qr_code.hpp"
#include "files/path_text.hpp"
#include "http_client.hpp"
#include "net/beast.hpp"
#include "net/sha256.hpp"
#include "pairing/guess_limits.hpp"
#include "pairing/pairing.hpp"
#include "running_service.hpp"
#include "sharing/shared_items.hpp"
#include "stored_settings.hpp"
#include "test_files.hpp"
#include "texts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <thread>

namespace pelnor::test {
namespace {

namespace websocket = beast::websocket;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Drives the desktop page on its own listener, separate from the port phones use: a one-time login
// link is traded for a session cookie, and that cookie with a same-origin Origin header lets /api
// actions act on the service's machine. A WebSocket at /events first sends a snapshot frame with
// the whole state and then update frames as things change. freshLink asks the service for a link
// and splits out its port and code, logIn trades it for the cookie, page builds the headers of an
// action, and PageEvents holds one blocking WebSocket. Most tests open PageEvents before acting,
// so the frames caused by the action follow the snapshot, then act over HTTP and check replies,
// frames, files on disk and the frontend's updates.
struct Link {
    std::uint16_t port = 0;
    std::string code;
};

// Each call asks the service for a new link; when no code can be read from it the failure is
// recorded and an empty code returned, so later requests with it simply fail.
Link freshLink(RunningService& running) {
    const std::string link = running.service().loginLink().value_or("");
    const auto code = codeOfLoginLink(link);
    EXPECT_TRUE(code);
    return {running.service().desktopPort(), std::string(code.value_or(""))};
}

// Logs in; the session cookie ("pelnor_session=...").
std::string logIn(RunningService& running) {
    const Link link = freshLink(running);
    const HttpReply reply = httpRequest(link.port, "GET", "/login?code=" + link.code);
    EXPECT_EQ(reply.status, 303);
    const std::string cookie = reply.header("set-cookie");
    // The cookie is cut at its first semicolon, leaving name=value without attributes, the form a
    // Cookie header takes.
    return cookie.substr(0, cookie.find(';'));
}

Headers page(std::uint16_t port, const std::string& cookie) {
    // An action's headers: the session cookie, and an Origin naming the desktop listener itself on
    // the loopback address.
    return {{"Cookie", cookie}, {"Origin", "http://127.0.0.1:" + std::to_string(port)}};
}

// A page's live connection.
class PageEvents {
public:
    // Connects to the desktop listener, then adds the session cookie to the upgrade request
    // through a decorator, since /events refuses a handshake without it; the blocking calls throw
    // if the connection or handshake fails.
    PageEvents(std::uint16_t port, const std::string& cookie) {
        beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
        ws.set_option(websocket::stream_base::decorator(
            [cookie](websocket::request_type& request) { request.set(http::field::cookie, cookie); }));
        ws.handshake("127.0.0.1:" + std::to_string(port), "/events");
    }
    // Blocks for one whole message and parses it as JSON; the first one read after connecting is
    // the snapshot.
    json next() {
        beast::flat_buffer buffer;
        ws.read(buffer);
        return json::parse(beast::buffers_to_string(buffer.data()));
    }
    // The next frame that `wanted` accepts (others are skipped).
    json until(const std::function<bool(const json&)>& wanted) {
        // Reads until a frame passes the test; skipped frames are gone for later calls, so the
        // calls must follow the order in which the service sends frames, and a frame that never
        // comes blocks the test.
        for (;;)
            if (json frame = next(); wanted(frame)) return frame;
    }

private:
    // Declared before ws, so it is constructed first and still exists when ws is built on it.
    net::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
};

TEST(DesktopPage, ALinkLogsInOnceAndItsCookieOpensThePage) {
    RunningService running;
    const Link link = freshLink(running);
    // The login link points to the desktop listener, not to the port phones send to.
    EXPECT_NE(link.port, running.port());

    const HttpReply login = httpRequest(link.port, "GET", "/login?code=" + link.code);
    ASSERT_EQ(login.status, 303);
    // A successful login answers 303 to the page itself and sets the session cookie.
    EXPECT_EQ(login.header("location"), "/");
    EXPECT_THAT(login.header("set-cookie"), StartsWith("pelnor_session="));
    // HttpOnly keeps the cookie from the page's scripts, and SameSite=Strict keeps a browser from
    // sending it with requests started by other sites.
    EXPECT_THAT(login.header("set-cookie"), HasSubstr("; HttpOnly; SameSite=Strict; Path=/"));
    const std::string cookie = login.header("set-cookie").substr(0, login.header("set-cookie").find(';'));

    // Loading the page needs only the cookie; no Origin is sent with this GET.
    const HttpReply shown = httpRequest(link.port, "GET", "/", {}, {{"Cookie", cookie}});
    EXPECT_EQ(shown.status, 200);
    EXPECT_EQ(shown.header("content-type"), "text/html; charset=utf-8");
    // The policy starts by allowing nothing by default, and no CORS header lets another origin
    // read the answer.
    EXPECT_THAT(shown.header("content-security-policy"), StartsWith("default-src 'none';"));
    EXPECT_FALSE(shown.has("access-control-allow-origin"));
    EXPECT_THAT(shown.body, HasSubstr("<!DOCTYPE html>"));

    // The send page's QR code, drawn by the service (where it has an encoder).
    if (encodeQr("x")) {
        // The text is the send page's address, percent-encoded in the query.
        const HttpReply qr = httpRequest(link.port, "GET", "/api/qr.svg?text=http%3A%2F%2F192.168.1.20%3A8080%2Fsend",
                                         {}, {{"Cookie", cookie}});
        EXPECT_EQ(qr.status, 200);
        EXPECT_EQ(qr.header("content-type"), "image/svg+xml");
        EXPECT_THAT(qr.body, StartsWith("<svg xmlns=\"http://www.w3.org/2000/svg\""));
        // It carries a fresh pairing code each time, never the bare address.
        const HttpReply again = httpRequest(
            link.port, "GET", "/api/qr.svg?text=http%3A%2F%2F192.168.1.20%3A8080%2Fsend", {}, {{"Cookie", cookie}});
        // Two answers for the same text differ, because each code carries a new pairing code, and
        // neither equals the plain encoding of the bare address.
        EXPECT_NE(again.body, qr.body);
        EXPECT_NE(qr.body, qrSvg(*encodeQr("http://192.168.1.20:8080/send")));
    }

    // The same link a second time opens nothing.
    EXPECT_EQ(httpRequest(link.port, "GET", "/login?code=" + link.code).status, 403);
}

// Whoever is not this user's page gets 403, and nothing happens.
TEST(DesktopPage, EverythingButThisUsersPageIsRefused) {
    // A manual clock, so a link's expiry can be reached without waiting.
    ManualClock clock;
    RunningService::Options options;
    options.clock = &clock;
    RunningService running(options);
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    const Link used = freshLink(running);
    // This link is used once here, so its code serves as the used code below.
    ASSERT_EQ(httpRequest(port, "GET", "/login?code=" + used.code).status, 303);
    // A text sent on the phone port before the refused requests; the snapshot at the end shows it
    // is still there.
    ASSERT_EQ(httpRequest(running.port(), "POST", "/message", "kept").status, 200);

    const Link expired = freshLink(running);
    // Moves the clock just past a minute (60,000,001 µs); the expired case expects 403, so a link
    // is no longer taken after that long, while the cookie from logIn still opens the events
    // afterwards.
    clock.advance(60'000'001);
    struct Case {
        const char* name;
        std::string method;
        std::string target;
        // Each case lacks one thing a page's request needs, or has one thing it must not; the link
        // in the rebinding case is made after the clock moved, so only its Host can refuse it.
        Headers headers;
    } cases[] = {
        {"no cookie", "POST", "/api/clear-messages", {}},
        {"an unknown session", "POST", "/api/clear-messages", {{"Cookie", "pelnor_session=" + std::string(64, 'a')}}},
        {"a foreign origin", "POST", "/api/clear-messages", {{"Cookie", cookie}, {"Origin", "http://evil.example"}}},
        {"a rebinding host",
         "POST",
         "/api/clear-messages",
         {{"Cookie", cookie}, {"Host", "evil.example:" + std::to_string(port)}}},
        {"another port", "POST", "/api/clear-messages", {{"Cookie", cookie}, {"Host", "127.0.0.1:1"}}},
        {"the page without a cookie", "GET", "/", {}},
        {"events without a cookie", "GET", "/events", {}},
        {"a used code", "GET", "/login?code=" + used.code, {}},
        {"an expired code", "GET", "/login?code=" + expired.code, {}},
        {"a made-up code", "GET", "/login?code=" + std::string(32, '0'), {}},
        {"a code through a rebinding host",
         "GET",
         "/login?code=" + freshLink(running).code,
         {{"Host", "evil.example:" + std::to_string(port)}}},
        {"an unknown path", "GET", "/etc/passwd", {}},
    };
    // Every case gets 403, sets no cookie and allows no other origin; even an unknown path answers
    // 403 rather than 404 without a session.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = httpRequest(port, c.method, c.target, {}, c.headers);
        EXPECT_EQ(reply.status, 403);
        EXPECT_FALSE(reply.has("set-cookie"));
        EXPECT_FALSE(reply.has("access-control-allow-origin"));
    }
    // The text is still listed: no refused request cleared it.
    PageEvents events(port, cookie);
    const json snapshot = events.next();
    ASSERT_EQ(snapshot["type"], "snapshot");
    ASSERT_EQ(snapshot["state"]["messages"].size(), 1u);
    EXPECT_EQ(snapshot["state"]["messages"][0]["text"], "kept");
}

TEST(DesktopPage, ThePageFollowsTheServiceLive) {
    RunningService running;
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    // Opened before anything happens, so the updates below arrive after the snapshot.
    PageEvents events(port, cookie);
    const json snapshot = events.next();
    ASSERT_EQ(snapshot["type"], "snapshot");
    EXPECT_EQ(snapshot["state"]["running"], true);
    EXPECT_TRUE(snapshot["state"]["messages"].empty());

    ASSERT_EQ(httpRequest(running.port(), "POST", "/message", "hello").status, 200);
    // Texts sent on the phone port show in the page as update frames carrying the message.
    const json message = events.until([](const json& f) { return f.contains("message"); });
    EXPECT_EQ(message["type"], "update");
    EXPECT_EQ(message["message"]["text"], "hello");

    const std::string body =
        "--XYZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n\r\n"
        "abc\r\n--XYZ--\r\n";
    ASSERT_EQ(
        httpRequest(running.port(), "POST", "/file", body, {{"Content-Type", "multipart/form-data; boundary=XYZ"}})
            .status,
        200);
    // A received file gives a running transfer with the sender's address first, then a frame with
    // the file and the transfer done, then the transfer's removal under the same id; the three
    // waits follow that order.
    const json started = events.until([](const json& f) { return f.contains("transfer"); });
    EXPECT_EQ(started["transfer"]["stage"], "running");
    EXPECT_EQ(started["transfer"]["sender"], "127.0.0.1");
    const json file = events.until([](const json& f) { return f.contains("file"); });
    EXPECT_EQ(file["file"]["name"], "a.txt");
    // Three bytes are shown as "3 B", and a finished transfer as "100.0%".
    EXPECT_EQ(file["file"]["size"], "3 B");
    EXPECT_EQ(file["transfer"]["stage"], "done");
    EXPECT_EQ(file["transfer"]["progressText"], "100.0%");
    const json gone = events.until([](const json& f) { return f.contains("removedTransfer"); });
    EXPECT_EQ(gone["removedTransfer"], started["transfer"]["id"]);

    // Delete acts on the service's machine and every page learns it.
    const HttpReply deleted = httpRequest(port, "POST", "/api/delete-file", R"({"name":"a.txt"})", page(port, cookie));
    EXPECT_EQ(deleted.status, 200);
    EXPECT_EQ(json::parse(deleted.body)["bar"]["text"], "File deleted successfully");
    EXPECT_FALSE(std::filesystem::exists(running.downloadDirectory() / "a.txt"));
    EXPECT_EQ(events.until([](const json& f) { return f.contains("fileRemoved"); })["fileRemoved"], "a.txt");

    EXPECT_EQ(httpRequest(port, "POST", "/api/clear-messages", "{}", page(port, cookie)).status, 200);
    EXPECT_EQ(events.until([](const json& f) { return f.contains("messagesCleared"); })["messagesCleared"], true);
    // The window shows what the page changed ...
    const auto updates = running.frontend.updates();
    EXPECT_TRUE(std::ranges::any_of(updates, [](const StateUpdate& u) { return u.removedFile == "a.txt"; }));
    EXPECT_TRUE(std::ranges::any_of(updates, [](const StateUpdate& u) { return u.messagesCleared; }));
    // ... and the page what the window changed.
    ASSERT_EQ(httpRequest(running.port(), "POST", "/message", "again").status, 200);
    // Waits until the new text reached the page, so the clearing that follows comes after it.
    events.until([](const json& f) { return f.contains("message"); });
    // A change made in the window through userChanged reaches the page as the same messagesCleared
    // frame.
    running.service().userChanged({.messagesCleared = true});
    EXPECT_EQ(events.until([](const json& f) { return f.contains("messagesCleared"); })["messagesCleared"], true);
}

// The paired phones are a list of the page's own: a phone that pairs or is
// seen from elsewhere shows live, and one forgotten (from the page or the
// window) leaves every face and its key is refused from its next request.
TEST(DesktopPage, PairedPhonesShowLiveAndAForgottenKeyFailsAtOnce) {
    ManualClock clock;
    RunningService::Options options;
    options.clock = &clock;
    RunningService running(options);
    // Posts a text carrying a phone's key, from the given source address or the default one, and
    // gives back only the status.
    const auto text = [&](const std::string& key, const std::string& from = {}) {
        return httpRequestFrom(from, running.port(), "POST", "/message", "hi", {{"X-Pelnor-Key", key}}).status;
    };
    // Moves the clock past the guess limit's pause; it is called before the second pairing and
    // before each request with a forgotten key and the one after it.
    const auto nextTry = [&] { clock.advance(GuessLimits::pauseMicros); };
    const std::string pixel = running.pairPhone("Pixel 8");
    // The page identifies phones by the SHA-256 hex of their key, never by the key itself.
    const std::string pixelHash = sha256Hex(pixel);
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    PageEvents events(port, cookie);
    const json snapshot = events.next();
    ASSERT_EQ(snapshot["type"], "snapshot");
    // The paired phone's row: its key hash, name, last address and last time seen in milliseconds,
    // which is the clock's microseconds divided by 1000, so 5,000,000 µs shows as 5000.
    EXPECT_EQ(
        snapshot["state"]["pairedPhones"],
        json::parse(R"([{"keyHash":")" + pixelHash + R"(","name":"Pixel 8","lastAddress":"127.0.0.1","lastSeenMs":)" +
                    std::to_string(clock.nowMicros() / 1000) + "}]"));
    EXPECT_TRUE(snapshot["state"]["devices"].empty());  // the discovered devices are another list

    nextTry();
    const std::string tablet = running.pairPhone("Tablet");
    // A phone paired while the page is open arrives as a pairedPhone frame with its own hash.
    const json paired = events.until([](const json& f) { return f.contains("pairedPhone"); });
    EXPECT_EQ(paired["pairedPhone"]["name"], "Tablet");
    EXPECT_EQ(paired["pairedPhone"]["keyHash"], sha256Hex(tablet));

    // Seen from another address: its row changes in place.
    ASSERT_EQ(text(pixel, "127.0.0.2"), 200);
    const json seen = events.until([](const json& f) { return f.contains("pairedPhone"); });
    EXPECT_EQ(seen["pairedPhone"]["keyHash"], pixelHash);
    EXPECT_EQ(seen["pairedPhone"]["lastAddress"], "127.0.0.2");

    struct Case {
        const char* name;
        std::string body;
        unsigned status;
    } refused[] = {
        {"no phone named", "{}", 400},
        {"a hash that is no text", R"({"keyHash":7})", 400},
        {"not an object", R"(["x"])", 400},
    };
    // A request that names no phone, or names it with something other than text, is refused with
    // 400; the next line shows the phone's key still works.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(httpRequest(port, "POST", "/api/forget-phone", c.body, page(port, cookie)).status, c.status);
    }
    EXPECT_EQ(text(pixel), 200);

    // Renamed from the page: the name as a proposed one is kept, told to every
    // face. A phone not paired, or no name, changes nothing.
    const struct {
        const char* name;
        json body;
        unsigned status;
    } renames[] = {
        {"no phone named", {{"name", "A"}}, 400},
        {"no name", {{"keyHash", pixelHash}}, 400},
        {"a name that is no text", {{"keyHash", pixelHash}, {"name", 7}}, 400},
        {"a phone not paired", {{"keyHash", sha256Hex("other")}, {"name", "A"}}, 404},
        {"a name with nothing left keeps the old", {{"keyHash", pixelHash}, {"name", " \n"}}, 200},
    };
    for (const auto& r : renames) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(httpRequest(port, "POST", "/api/rename-phone", r.body.dump(), page(port, cookie)).status, r.status);
    }
    EXPECT_EQ(running.onServiceThread([&] { return running.service().pairing().phones.list()[0].name; }), "Pixel 8");
    // The name is trimmed: " Work\t " is kept and sent as "Work".
    EXPECT_EQ(httpRequest(port, "POST", "/api/rename-phone", json{{"keyHash", pixelHash}, {"name", " Work\t "}}.dump(),
                          page(port, cookie))
                  .status,
              200);
    const json renamed =
        events.until([](const json& f) { return f.contains("pairedPhone") && f["pairedPhone"]["name"] == "Work"; });
    EXPECT_EQ(renamed["pairedPhone"]["keyHash"], pixelHash);
    // The window hears of the renamed phone too.
    EXPECT_TRUE(std::ranges::any_of(running.frontend.updates(), [&](const StateUpdate& u) {
        return u.pairedPhone && u.pairedPhone->name == "Work";
    }));

    // Forgotten from the page: every face hears of it, and the key fails at once.
    const HttpReply forgotten =
        httpRequest(port, "POST", "/api/forget-phone", json{{"keyHash", pixelHash}}.dump(), page(port, cookie));
    EXPECT_EQ(forgotten.status, 200);
    // Forgetting reaches the page as a forgottenPhone frame with the hash, and the window as an
    // update.
    EXPECT_EQ(events.until([](const json& f) { return f.contains("forgottenPhone"); })["forgottenPhone"], pixelHash);
    EXPECT_TRUE(std::ranges::any_of(running.frontend.updates(),
                                    [&](const StateUpdate& u) { return u.forgottenPhone == pixelHash; }));
    nextTry();
    // The forgotten key is refused with 403 from its very next request, while the other phone's
    // key still works.
    EXPECT_EQ(text(pixel), 403);
    nextTry();
    EXPECT_EQ(text(tablet), 200);
    // Forgotten again: there is nothing left to do.
    EXPECT_EQ(
        httpRequest(port, "POST", "/api/forget-phone", json{{"keyHash", pixelHash}}.dump(), page(port, cookie)).status,
        200);

    // Forgotten from the window.
    running.service().forgetPhone(sha256Hex(tablet));
    EXPECT_EQ(events.until([](const json& f) { return f.contains("forgottenPhone"); })["forgottenPhone"],
              sha256Hex(tablet));
    nextTry();
    EXPECT_EQ(text(tablet), 403);

    // A page opened afterwards lists no paired phones.
    PageEvents later(port, cookie);
    EXPECT_TRUE(later.next()["state"]["pairedPhones"].empty());
}

// Sharing with the paired phones from the page: the snapshot lists what is
// shared, a file or a text shared from the page (or the window) shows live
// in every face, a path that names no file answers the refusal, and Remove
// and Remove All take items away.
TEST(DesktopPage, ItemsSharedFromThePageOrTheWindowShowLive) {
    RunningService running;
    const std::filesystem::path report = running.downloads.path() / "report.pdf";
    // 2048 bytes, shown below as "2.0 KB" (2048 / 1024).
    std::ofstream(report, std::ios::binary) << std::string(2048, 'r');
    // A text shared on the service thread before the page is logged in, so it appears in the first
    // snapshot under the id returned here.
    const std::string before = running.onServiceThread(
        [&] { return running.service().sharedItems().shareText("Wi-Fi password: hunter2").id; });
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    // Posts one page action with its JSON body and the page's headers.
    const auto act = [&](const std::string& action, const json& body) {
        return httpRequest(port, "POST", "/api/" + action, body.dump(), page(port, cookie));
    };
    PageEvents events(port, cookie);
    const json snapshot = events.next();
    ASSERT_EQ(snapshot["state"]["shared"].size(), 1u);
    EXPECT_EQ(snapshot["state"]["shared"][0]["id"], before);
    EXPECT_EQ(snapshot["state"]["shared"][0]["kind"], "text");
    EXPECT_EQ(snapshot["state"]["shared"][0]["name"], "Wi-Fi password: hunter2");

    EXPECT_EQ(act("share-path", {{"path", utf8Text(report)}}).status, 200);
    const json file = events.until([](const json& f) { return f.contains("shared"); })["shared"];
    EXPECT_EQ(file["name"], "report.pdf");
    EXPECT_EQ(file["sizeText"], "2.0 KB");
    // An empty state means the file is as it was when shared.
    EXPECT_EQ(file["state"], "");
    EXPECT_TRUE(std::ranges::any_of(running.frontend.updates(), [](const StateUpdate& u) {
        return u.sharedItem && u.sharedItem->name == "report.pdf";
    })) << "the window hears of it too";

    EXPECT_EQ(act("share-text", {{"text", "line one\nline two"}}).status, 200);
    // A text of several lines is listed by its first line.
    EXPECT_EQ(events.until([](const json& f) { return f.contains("shared"); })["shared"]["name"], "line one");
    // Sharing from the window shows in the page the same way.
    running.service().shareText("from the window");
    EXPECT_EQ(events.until([](const json& f) { return f.contains("shared"); })["shared"]["name"], "from the window");

    // Bodies that are missing a field or give it the wrong type answer 400; a value that is read
    // but cannot be shared answers 422; the bar's text is compared by its start, since some texts
    // end with the file's name.
    struct Case {
        const char* name;
        std::string action;
        json body;
        unsigned status;
        std::string bar;
    } refused[] = {
        {"no such file",
         "share-path",
         {{"path", utf8Text(running.downloads.path() / "absent.pdf")}},
         422,
         "Not a file that can be shared: absent.pdf"},
        {"a folder",
         "share-path",
         {{"path", utf8Text(running.downloads.path())}},
         422,
         "Not a file that can be shared"},
        {"a path from wherever the service started",
         "share-path",
         {{"path", "report.pdf"}},
         422,
         "Give the file's whole path"},
        {"no path", "share-path", json::object(), 400, "No file was named"},
        {"an empty text", "share-text", {{"text", " \n "}}, 422, "There is no text to share."},
        {"a text that is no text", "share-text", {{"text", 7}}, 400, "No text was given"},
        {"no item named", "unshare", json::object(), 400, "No shared item was named"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = act(c.action, c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_THAT(json::parse(reply.body)["bar"]["text"].get<std::string>(), StartsWith(c.bar));
    }

    EXPECT_EQ(act("unshare", {{"id", before}}).status, 200);
    EXPECT_EQ(events.until([](const json& f) { return f.contains("unshared"); })["unshared"], before);
    // Removing an item already removed answers 200 and changes nothing.
    EXPECT_EQ(act("unshare", {{"id", before}}).status, 200) << "gone already: nothing to do";

    // The file changes behind the program's back: a look again shows it.
    std::ofstream(report, std::ios::app) << "more";
    EXPECT_EQ(act("recheck-files", json::object()).status, 200);
    const json changed = events.until([](const json& f) { return f.contains("shared"); })["shared"];
    EXPECT_EQ(changed["name"], "report.pdf");
    EXPECT_EQ(changed["state"], "Changed since shared");

    // Removing all sends one sharedCleared frame, the list empties on the service thread, and a
    // new page's snapshot shows nothing shared.
    EXPECT_EQ(act("unshare-all", json::object()).status, 200);
    EXPECT_EQ(events.until([](const json& f) { return f.contains("sharedCleared"); })["sharedCleared"], true);
    EXPECT_TRUE(running.onServiceThread([&] { return running.service().sharedItems().list().empty(); }));
    PageEvents later(port, cookie);
    EXPECT_TRUE(later.next()["state"]["shared"].empty());
}

// A row's thumbnail is the received picture itself, for the browser to
// decode: only a listed file that reads as a picture within the bound.
TEST(DesktopPage, AThumbnailIsAListedPictureWithinTheBound) {
    RunningService running;
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    // Builds bytes whose header reads as a PNG of side by side pixels, followed by 70,000 random
    // bytes, so only the header decides whether it counts as a picture; png(30000) claims 30000 ×
    // 30000 = 900,000,000 pixels.
    const auto png = [](std::uint32_t side) {
        // The side as four bytes, most significant first: 64 gives 0, 0, 0, 64.
        const std::string size{char(side >> 24), char(side >> 16 & 0xff), char(side >> 8 & 0xff), char(side & 0xff)};
        return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + size + size + std::string("\x08\x06\0\0\0", 5) +
               randomBytes(70'000, 1);
    };
    const std::string photo = png(64);
    // The PNG bytes are received under a picture's name and again under notes.txt, and a picture's
    // name is also given to text that is no picture.
    const std::vector<std::pair<std::string, std::string>> received{
        {"photo.png", photo}, {"bomb.png", png(30000)}, {"fake.png", "not a picture at all"}, {"notes.txt", photo}};
    for (const auto& [name, content] : received)
        ASSERT_EQ(httpRequest(running.port(), "POST", "/file", partBody(name, content),
                              {{"Content-Type", "multipart/form-data; boundary=XYZ"}})
                      .status,
                  200);
    PageEvents events(port, cookie);
    const json files = events.next()["state"]["files"];
    // Whether the snapshot's row for a file carries picture set to true; notes.txt is not flagged
    // although it holds the same bytes as photo.png.
    const auto flagged = [&files](const std::string& name) {
        return std::ranges::any_of(files, [&](const json& f) { return f["name"] == name && f["picture"] == true; });
    };
    EXPECT_TRUE(flagged("photo.png"));
    EXPECT_FALSE(flagged("notes.txt"));

    const HttpReply shown = httpRequest(port, "GET", "/api/thumbnail?name=photo.png", {}, page(port, cookie));
    EXPECT_EQ(shown.status, 200);
    EXPECT_EQ(shown.header("content-type"), "image/png");
    EXPECT_EQ(shown.header("x-content-type-options"), "nosniff");
    // The answer is the received file itself, byte for byte, with nosniff so the browser keeps to
    // the declared type.
    EXPECT_TRUE(shown.body == photo) << "the picture's bytes, whole";
    Headers again = page(port, cookie);
    again.emplace_back("If-None-Match", shown.header("etag"));
    // Sending back the ETag answers 304 with no body.
    const HttpReply unchanged = httpRequest(port, "GET", "/api/thumbnail?name=photo.png", {}, again);
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_TRUE(unchanged.body.empty());

    struct Refusal {
        const char* target;
        std::string cookie;
        int status;
    };
    // Every refusal with the cookie answers 404, whether the picture is too large by its header,
    // no picture, not listed, a path climbing out of the folder, or no name at all; only the
    // request without a cookie gets 403.
    for (const Refusal& r : std::vector<Refusal>{
             {"/api/thumbnail?name=bomb.png", cookie, 404},       // 900 megapixels by its header
             {"/api/thumbnail?name=fake.png", cookie, 404},       // a picture by name only
             {"/api/thumbnail?name=notes.txt", cookie, 404},      // a picture's bytes under another name
             {"/api/thumbnail?name=elsewhere.png", cookie, 404},  // not listed
             {"/api/thumbnail?name=..%2F..%2Fetc%2Fpasswd", cookie, 404},
             {"/api/thumbnail", cookie, 404},
             {"/api/thumbnail?name=photo.png", "", 403},
         }) {
        SCOPED_TRACE(r.target);
        Headers headers{{"Origin", "http://127.0.0.1:" + std::to_string(port)}};
        // The cookie is added only where the case has one; the Origin is always the page's own.
        if (!r.cookie.empty()) headers.emplace_back("Cookie", r.cookie);
        EXPECT_EQ(httpRequest(port, "GET", r.target, {}, headers).status, r.status);
    }

    // Gone from disk: no picture, and the page goes on.
    std::filesystem::remove(running.downloadDirectory() / "photo.png");
    // Once the file is gone from disk its picture is 404 as well.
    EXPECT_EQ(httpRequest(port, "GET", "/api/thumbnail?name=photo.png", {}, page(port, cookie)).status, 404);
}

#ifndef _WIN32
// A file's actions start the desktop's programs on the service's machine,
// each with the file as one argument: here stand-ins on PATH that note how
// they were called.
TEST(DesktopPage, AFilesActionsStartTheDesktopsPrograms) {
    RunningService running;
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    // A name with a quote, a shell substitution, spaces and a non-ASCII dash, which must reach
    // each program as one argument, unexpanded.
    const std::string name = "it's a $(file) — 1.txt";
    ASSERT_EQ(httpRequest(running.port(), "POST", "/file", partBody(name, "abc"),
                          {{"Content-Type", "multipart/form-data; boundary=XYZ"}})
                  .status,
              200);
    const std::filesystem::path file = running.downloadDirectory() / name;

    // A folder of scripts beside the download folder, named after the desktop port.
    const std::filesystem::path bin = running.downloadDirectory().parent_path() / ("bin-" + std::to_string(port));
    std::filesystem::create_directories(bin);
    const std::filesystem::path calls = bin / "calls";
    // Each script appends its own name and each argument in brackets, then a newline, to the calls
    // file, and exits with the given status; gdbus exits 1, so revealing through it fails.
    for (const auto& [program, status] : {std::pair{"xdg-open", 0}, {"xdg-email", 0}, {"gdbus", 1}}) {
        std::ofstream(bin / program) << "#!/bin/sh\nprintf '%s' \"$(basename \"$0\")\" >>'" << calls.string()
                                     << "'\nfor a; do printf ' [%s]' \"$a\" >>'" << calls.string()
                                     << "'; done\necho >>'" << calls.string() << "'\nexit " << status << "\n";
        // Owner read, write and execute, so the scripts can be run.
        std::filesystem::permissions(bin / program, std::filesystem::perms::owner_all);
    }
    // The scripts' folder goes first on PATH, so the service finds them before any program of the
    // same name, and the old value is put back at the end.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    // Polls the calls file every 10 ms, up to 500 times (five seconds), until it holds as many
    // lines as calls expected, then deletes it so the next case starts with none.
    const auto callsMade = [&calls](std::size_t count) {
        std::string text;
        for (int i = 0; i < 500 && std::ranges::count(text, '\n') < static_cast<long>(count); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            text = readFile(calls);
        }
        std::filesystem::remove(calls);
        return text;
    };

    struct Case {
        const char* action;
        std::string calls;  // what the desktop was asked, in order
    };
    // The reveal case expects the gdbus call with the file as a percent-encoded file URI, a space
    // becoming %20, and after that call fails, the folder opened instead.
    const std::vector<Case> cases{
        {"open-file", "xdg-open [" + file.string() + "]\n"},
        {"share-file", "xdg-email [--attach] [" + file.string() + "]\n"},
        // The file manager over D-Bus; when it is not there, the folder opens instead.
        {"reveal-file",
         "gdbus [call] [--session] [--dest] [org.freedesktop.FileManager1] [--object-path] "
         "[/org/freedesktop/FileManager1] [--method] [org.freedesktop.FileManager1.ShowItems] "
         "[['file://" +
             running.downloadDirectory().string() +
             "/it%27s%20a%20%24%28file%29%20%E2%80%94%201.txt']] []\nxdg-open [" +
             running.downloadDirectory().string() + "]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const HttpReply reply =
            httpRequest(port, "POST", std::string("/api/") + c.action, json{{"name", name}}.dump(), page(port, cookie));
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "{}");
        // The calls must match exactly and in order, each argument bracketed on its own.
        EXPECT_EQ(callsMade(std::ranges::count(c.calls, '\n')), c.calls);
    }

    // A file gone from disk starts nothing, and the page learns it is missing.
    std::filesystem::remove(file);
    // With the file removed, share-file answers with a bar saying so and starts no program, so no
    // calls file appears.
    const HttpReply gone =
        httpRequest(port, "POST", "/api/share-file", json{{"name", name}}.dump(), page(port, cookie));
    EXPECT_THAT(json::parse(gone.body)["bar"]["text"].get<std::string>(), HasSubstr("the file is no longer there"));
    EXPECT_FALSE(std::filesystem::exists(calls));
    ::setenv("PATH", path.c_str(), 1);
}
#endif

// Get App hands the companion app over where the program includes one;
// elsewhere the page offers the send page's code, and the action is unknown.
TEST(DesktopPage, GetAppHandsTheAppOverWhereOneIsIncluded) {
    for (const bool included : {true, false}) {
        SCOPED_TRACE(included ? "with an app" : "without one");
        std::atomic<int> handed = 0;
        RunningService::Options options;
        // The app is handed over through this callback, which counts its calls; without it the
        // page is told none is included.
        if (included) options.companionApp = [&handed] { ++handed; };
        RunningService running(std::move(options));
        const std::string cookie = logIn(running);
        const std::uint16_t port = running.service().desktopPort();
        EXPECT_EQ(PageEvents(port, cookie).next()["state"]["appIncluded"], included);
        // Without an app the action is unknown and answers 404, and nothing is handed over.
        EXPECT_EQ(httpRequest(port, "POST", "/api/get-app", "{}", page(port, cookie)).status, included ? 200 : 404);
        EXPECT_EQ(handed, included ? 1 : 0);
    }
}

// Choose Files opens the desktop's chooser where there is one; what it hands
// back, from whichever thread, is shared, and a refusal shows in the pages.
TEST(DesktopPage, ChooseFilesSharesWhatTheDesktopsChooserGives) {
    for (const bool chooser : {true, false}) {
        SCOPED_TRACE(chooser ? "with a chooser" : "without one");
        TempDir files;
        const std::filesystem::path report = files.path() / "report.pdf";
        std::ofstream(report, std::ios::binary) << "pdf";
        // A file and a folder, so one pick is shared and the other refused.
        std::vector<std::string> picks = {utf8Text(report), utf8Text(files.path())};  // a file and a folder
        std::jthread picker;
        RunningService::Options options;
        if (chooser) {
            // The chooser answers from a thread of its own, first with nothing, as a cancel, then
            // with both picks.
            options.fileChooser = [&](auto chosen) {
                picker = std::jthread([chosen = std::move(chosen), picks] {
                    chosen({});  // cancelled once
                    chosen(picks);
                });
            };
        }
        RunningService running(std::move(options));
        const std::string cookie = logIn(running);
        const std::uint16_t port = running.service().desktopPort();
        PageEvents events(port, cookie);
        // The snapshot says whether a chooser exists; without one the action answers 404 and the
        // round ends there.
        EXPECT_EQ(events.next()["state"]["canChooseFiles"], chooser);
        EXPECT_EQ(httpRequest(port, "POST", "/api/choose-files", "{}", page(port, cookie)).status, chooser ? 200 : 404);
        if (!chooser) continue;
        EXPECT_EQ(events.until([](const json& f) { return f.contains("shared"); })["shared"]["name"], "report.pdf");
        // The folder is refused through a bar frame of kind error.
        const json bar = events.until([](const json& f) { return f["type"] == "bar"; });
        EXPECT_EQ(bar["kind"], "error");
        EXPECT_THAT(bar["text"].get<std::string>(), StartsWith("Not a file that can be shared"));
        // Joined here because the service is destroyed at the end of the round before the thread's
        // jthread would be, so the thread's calls must have finished first.
        picker.join();
    }
}

TEST(DesktopPage, WithoutAWindowAnOfferIsAnsweredFromThePage) {
    RunningService running;  // no window shown
    const std::string offer =
        R"({"android_name":"Pixel 8","file_list_for_accept":[{"name":"photo.jpg","size":"2.4 MB","type":"image/jpeg"}]})";
    // With no window and no page open, the phone's offer is answered at once with this error.
    EXPECT_EQ(httpRequest(running.port(), "POST", "/send_file_accept_notification", offer).body,
              R"({"status": "error", "message": "Widget not mounted"})");

    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    PageEvents first(port, cookie);
    PageEvents second(port, cookie);
    first.next();
    second.next();
    // The phone's request waits for the answer, so it runs on its own thread.
    auto phone = std::async(std::launch::async, [&] {
        return httpRequest(running.port(), "POST", "/send_file_accept_notification", offer);
    });
    const json shown = first.until([](const json& f) { return f["type"] == "offer"; });
    EXPECT_EQ(shown["androidName"], "Pixel 8");
    EXPECT_EQ(shown["files"][0]["name"], "photo.jpg");
    // Both open pages show the same offer, under the same id.
    EXPECT_EQ(second.until([](const json& f) { return f["type"] == "offer"; })["id"], shown["id"]);

    // Accepts the offered file and a name that was never offered; the answer is still taken.
    const json answer = {{"id", shown["id"]}, {"accepted", {"photo.jpg", "not offered"}}};
    EXPECT_EQ(httpRequest(port, "POST", "/api/answer-offer", answer.dump(), page(port, cookie)).status, 200);
    EXPECT_EQ(phone.get().body, R"({"status": "success"})");
    // Answered in one page, it closes in the other.
    EXPECT_EQ(second.until([](const json& f) { return f["type"] == "offerClosed"; })["id"], shown["id"]);
}

TEST(DesktopPage, WhereThePageIsTheWindowAnOfferWaitsForIt) {
    std::promise<std::string> announced;                // the phone's name
    std::promise<std::vector<std::size_t>> pageCounts;  // each change, until none is open again
    std::vector<std::size_t> counts;
    // offerWaits is told when an offer arrives with no page open; pagesOpen is called with the
    // number of open pages after each change, and the counts are collected until it reaches zero.
    RunningService running(
        {.pageHost = PageHost{.offerWaits = [&](const FileOffer& o) { announced.set_value(o.androidName); },
                              .pagesOpen =
                                  [&](std::size_t n) {
                                      counts.push_back(n);
                                      if (n == 0) pageCounts.set_value(counts);
                                  }}});
    const std::string offer =
        R"({"android_name":"Pixel 8","file_list_for_accept":[{"name":"clip.mp4","size":"9 MB","type":"video/mp4"}]})";
    auto phone = std::async(std::launch::async, [&] {
        return httpRequest(running.port(), "POST", "/send_file_accept_notification", offer);
    });
    // No page is open: the user is told, and the first page to open has it.
    auto told = announced.get_future();
    // Waits up to ten seconds for the host to be told of the offer.
    ASSERT_EQ(told.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(told.get(), "Pixel 8");
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    std::uint64_t id = 0;
    {
        PageEvents events(port, cookie);
        // The first page to open finds the waiting offer in its snapshot.
        const json waiting = events.next()["state"]["offers"];
        ASSERT_EQ(waiting.size(), 1u);
        EXPECT_EQ(waiting[0]["files"][0]["name"], "clip.mp4");
        id = waiting[0]["id"];
    }
    const json answer = {{"id", id}, {"accepted", {"clip.mp4"}}};
    EXPECT_EQ(httpRequest(port, "POST", "/api/answer-offer", answer.dump(), page(port, cookie)).status, 200);
    EXPECT_EQ(phone.get().body, R"({"status": "success"})");
    auto closed = pageCounts.get_future();
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Exactly two changes were reported: one page open, then none.
    EXPECT_EQ(closed.get(), (std::vector<std::size_t>{1, 0}));
}

// Where the page is the window, a question about a sender waits for it too,
// and the host tells the user.
TEST(DesktopPage, WhereThePageIsTheWindowAQuestionWaitsForIt) {
    std::promise<SenderQuestion> announced;
    RunningService::Options options;
    // Senders that are not paired are asked about rather than served at once.
    options.config.unpairedSenders = UnpairedSenders::ask;
    options.pageHost = PageHost{.offerWaits = [](const FileOffer&) {},
                                .questionWaits = [&](const SenderQuestion& q) { announced.set_value(q); }};
    RunningService running(std::move(options));
    // A text from an address that is not paired; the request waits for the answer on its own
    // thread.
    auto phone = std::async(std::launch::async,
                            [&] { return httpRequestFrom("127.0.4.1", running.port(), "POST", "/message", "hi"); });
    auto told = announced.get_future();
    ASSERT_EQ(told.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const SenderQuestion question = told.get();
    EXPECT_EQ(question.address, "127.0.4.1");
    EXPECT_EQ(question.kind, SenderQuestion::Kind::text);

    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    // The question that waited is in the first page's snapshot, and accepting it lets the waiting
    // text through.
    const json waiting = PageEvents(port, cookie).next()["state"]["questions"];
    ASSERT_EQ(waiting.size(), 1u);
    const json answer = {{"id", waiting[0]["id"]}, {"answer", "accept"}};
    EXPECT_EQ(httpRequest(port, "POST", "/api/answer-question", answer.dump(), page(port, cookie)).status, 200);
    EXPECT_EQ(phone.get().body, "Message received");
}

// A program without the window offers the settings file's folder and link
// setting in the page: each change is checked, kept in the file, and shown in
// every open page; a change waits for the next start (restartNeeded).
TEST(DesktopPage, ThePageChangesTheStoredSettings) {
    TempDir home;
    const std::filesystem::path file = home.path() / "config" / "pelnor.conf";
    // The second folder's name has a space in it.
    const std::filesystem::path first = home.path() / "first", second = home.path() / "second one";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    // A plain file, offered below as a folder and refused.
    std::ofstream(home.path() / "plain.txt") << "not a folder";
    storeIniValue(file, "downloadFolder", utf8Text(first));
    std::atomic<int> restarts = 0;
    // Settings read from the file, with a restart callback that counts its calls; this also makes
    // canRestart true.
    PageSettings settings = pageSettingsIn(file);
    settings.restart = [&] { ++restarts; };
    RunningService running({.pageSettings = std::move(settings)});
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    // Two pages, so each change is seen by the page that made it and by the other.
    PageEvents changing(port, cookie);
    PageEvents watching(port, cookie);
    changing.next();
    const json shown = watching.next()["state"]["settings"];
    // The file names no choice for senders that are not paired, so receive is shown; nothing has
    // changed yet, so no restart is needed.
    EXPECT_EQ(shown, (json{{"downloadDirectory", utf8Text(first)},
                           {"openLinksAutomatically", true},
                           {"unpairedSenders", "receive"},  // a file an earlier Pelnor could have written
                           {"restartNeeded", false},
                           {"canRestart", true}}));

    // Each case gives the change, the status and bar text expected, and what the file must hold
    // afterwards.
    struct Case {
        const char* name;
        std::string change;
        unsigned status;
        std::string refusal;  // the bar's text
        std::filesystem::path folder;
        bool openLinks;
        std::string unpaired = "receive";
    } cases[] = {
        {"links off", R"({"openLinksAutomatically":false})", 200, "", first, false},
        {"links on again: as at the start", R"({"openLinksAutomatically":true})", 200, "", first, true},
        {"another folder, its trailing separator dropped", json{{"downloadDirectory", utf8Text(second) + "/"}}.dump(),
         200, "", second, true},
        {"a missing folder", json{{"downloadDirectory", utf8Text(home.path() / "missing")}}.dump(), 422,
         utf8Text(home.path() / "missing") + " is not a folder", second, true},
        {"a file", json{{"downloadDirectory", utf8Text(home.path() / "plain.txt")}}.dump(), 422,
         utf8Text(home.path() / "plain.txt") + " is not a folder", second, true},
        {"no folder", R"({"downloadDirectory":""})", 422, " is not a folder", second, true},
        {"a setting this program has not", R"({"keepRunning":false})", 400,
         "That setting cannot be changed from the page", second, true},
        {"what the page is only told", R"({"restartNeeded":false})", 400,
         "That setting cannot be changed from the page", second, true},
        {"a switch given a text", R"({"openLinksAutomatically":"no"})", 400,
         "That setting cannot be changed from the page", second, true},
        {"a folder given a number", R"({"downloadDirectory":5})", 400, "That setting cannot be changed from the page",
         second, true},
        {"a known key beside an unknown one: nothing changed", R"({"openLinksAutomatically":false,"x":1})", 400,
         "That setting cannot be changed from the page", second, true},
        {"not an object", R"([])", 400, "The request is not readable", second, true},
        {"refuse senders that are not paired: at once, no restart", R"({"unpairedSenders":"refuse"})", 200, "", second,
         true, "refuse"},
        {"a choice there is not", R"({"unpairedSenders":"sometimes"})", 422,
         "Choose ask, receive or refuse for phones that are not paired", second, true, "refuse"},
        {"ask", R"({"unpairedSenders":"ask"})", 200, "", second, true, "ask"},
        {"both at once", json{{"downloadDirectory", utf8Text(first)}, {"openLinksAutomatically", false}}.dump(), 200,
         "", first, false, "ask"},
    };
    // The cases run in order and each starts from what the one before left, so the refused cases
    // expect the second folder that the third case chose.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = httpRequest(port, "POST", "/api/settings", c.change, page(port, cookie));
        EXPECT_EQ(reply.status, c.status);
        const json body = json::parse(reply.body);
        // A change that is taken has no bar; a refusal's bar text is checked exactly, and an empty
        // folder yields " is not a folder" with nothing before it.
        EXPECT_EQ(body.contains("bar") ? body["bar"]["text"].get<std::string>() : "", c.refusal);
        // The file holds the outcome; QSettings' reading of it is checked in stored_settings_test.
        const json expected = {{"downloadDirectory", utf8Text(c.folder)},
                               {"openLinksAutomatically", c.openLinks},
                               {"unpairedSenders", c.unpaired},
                               {"restartNeeded", c.folder != first || !c.openLinks},
                               {"canRestart", true}};
        ServiceConfig stored;
        // Reads the file back into a config, checking what was kept rather than what was answered.
        applyStoredSettings(file, stored);
        EXPECT_EQ(stored.downloadDirectory, c.folder);
        EXPECT_EQ(stored.openLinks, c.openLinks);
        EXPECT_EQ(settingText(stored.unpairedSenders), c.unpaired);
        // The running service follows the senders choice at once, without a restart.
        EXPECT_EQ(settingText(running.service().unpairedSenders().get()), c.unpaired);  // the running service's
        // Every page is told, the one that changed it too.
        if (c.status == 400) continue;
        for (PageEvents* events : {&changing, &watching})
            EXPECT_EQ(events->until([](const json& f) { return f.contains("settings"); })["settings"], expected);
    }
    // The folder probe left nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(first));
    EXPECT_TRUE(std::filesystem::is_empty(second));

    // Changed elsewhere (the tray's menu, another program): the pages are told when the program says so.
    storeIniValue(file, "openLinks", "true");
    running.service().desktopPageSettingsChanged();
    EXPECT_EQ(
        watching.until([](const json& f) { return f.contains("settings"); })["settings"]["openLinksAutomatically"],
        true);

    // The restart action calls the restart callback once.
    EXPECT_EQ(httpRequest(port, "POST", "/api/restart", "{}", page(port, cookie)).status, 200);
    EXPECT_EQ(restarts, 1);
}

// Without settings offered (the window keeps its own), the page has none to show or change.
TEST(DesktopPage, WithoutOfferedSettingsThePageHasNone) {
    RunningService running;
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    PageEvents events(port, cookie);
    // Without page settings the snapshot has no settings, and both the settings and the restart
    // actions are unknown, answering 404.
    EXPECT_FALSE(events.next()["state"].contains("settings"));
    for (const char* action : {"/api/settings", "/api/restart"}) {
        SCOPED_TRACE(action);
        const HttpReply reply =
            httpRequest(port, "POST", action, R"({"openLinksAutomatically":false})", page(port, cookie));
        EXPECT_EQ(reply.status, 404);
    }
}

// Senders that are not paired, asked about in the page: Accept lets the
// request through, Decline and no answer in time refuse it with nothing
// kept, "always" lets the address send from then on without asking.
TEST(DesktopPage, APageAnswersWhetherASenderThatIsNotPairedMaySend) {
    ServiceConfig config = testConfig();
    config.unpairedSenders = UnpairedSenders::ask;
    // A short wait, so the case left unanswered ends in a second and a half.
    config.senderQuestionTimeout = std::chrono::milliseconds(1500);
    RunningService running({.config = config});
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    PageEvents events(port, cookie);
    EXPECT_EQ(events.next()["state"]["questions"], json::array());

    struct Case {
        const char* name;
        std::optional<std::string> answer;  // none: left unanswered
        unsigned status;
        std::string body;
    } cases[] = {
        {"accepted", "accept", 200, "Message received"},
        {"declined", "decline", 403, std::string(texts::senderDeclined)},
        {"always accepted", "always", 200, "Message received"},
        {"not answered in time", std::nullopt, 403, std::string(texts::senderDeclined)},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string from = "127.0.3." + std::to_string(++number);
        // Two lines, of which the question shows only the first.
        const std::string text = std::string("text ") + c.name + "\nits second line";
        // The sender's request waits for the answer, so it runs on its own thread.
        auto reply = std::async(std::launch::async,
                                [&] { return httpRequestFrom(from, running.port(), "POST", "/message", text); });
        const json question = events.until([](const json& f) { return f["type"] == "question"; });
        EXPECT_EQ(question["address"], from);
        EXPECT_EQ(question["what"], "a text");
        EXPECT_EQ(question["firstLine"], std::string("text ") + c.name);
        if (c.answer) {
            const json answer = {{"id", question["id"]}, {"answer", *c.answer}};
            EXPECT_EQ(httpRequest(port, "POST", "/api/answer-question", answer.dump(), page(port, cookie)).status, 200);
        }
        // Every question closes in the page, whether answered or timed out.
        EXPECT_EQ(events.until([](const json& f) { return f["type"] == "questionClosed"; })["id"], question["id"]);
        // Only "always" adds the address to the accepted senders, told to the page as an
        // acceptedSender frame.
        if (c.answer == "always") {
            const json listed = events.until([](const json& f) { return f.contains("acceptedSender"); });
            EXPECT_EQ(listed["acceptedSender"]["address"], from);
        }
        const HttpReply answered = reply.get();
        EXPECT_EQ(answered.status, c.status);
        EXPECT_EQ(answered.body, c.body);
        // The text is shown once if it was let through and never if it was refused.
        EXPECT_EQ(std::ranges::count(running.frontend.screen().messages, text), c.status == 200 ? 1 : 0);
    }
    // The address always accepted sends without a question, is kept and listed.
    EXPECT_EQ(httpRequestFrom("127.0.3.3", running.port(), "POST", "/message", "again").status, 200);
    EXPECT_TRUE(running.onServiceThread([&] { return running.service().pairing().accepted.contains("127.0.3.3"); }));
    const json listed = PageEvents(port, cookie).next()["state"]["acceptedSenders"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["address"], "127.0.3.3");
    // An answer that is not one.
    EXPECT_EQ(
        httpRequest(port, "POST", "/api/answer-question", R"({"id":1,"answer":"maybe"})", page(port, cookie)).status,
        400);

    // Removing an address that is not listed, or naming none, changes nothing.
    struct Refused {
        const char* name;
        std::string body;
        unsigned status;
    } refused[] = {
        {"no address", "{}", 400},
        {"an address that is no text", R"({"address":7})", 400},
        {"an address not accepted", R"({"address":"127.0.3.9"})", 404},
        {"an address written otherwise", R"({"address":"127.0.3.03"})", 404},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(httpRequest(port, "POST", "/api/forget-sender", r.body, page(port, cookie)).status, r.status);
    }
    EXPECT_TRUE(running.onServiceThread([&] { return running.service().pairing().accepted.contains("127.0.3.3"); }));
    // Removed: every face hears of it, and its next send is asked about again.
    EXPECT_EQ(httpRequest(port, "POST", "/api/forget-sender", R"({"address":"127.0.3.3"})", page(port, cookie)).status,
              200);
    EXPECT_EQ(events.until([](const json& f) { return f.contains("forgottenSender"); })["forgottenSender"],
              "127.0.3.3");
    EXPECT_TRUE(std::ranges::any_of(running.frontend.updates(),
                                    [](const StateUpdate& u) { return u.forgottenSender == "127.0.3.3"; }));
    // Once removed, the address is asked about again, and with no answer its text is refused when
    // the wait runs out.
    auto again = std::async(std::launch::async,
                            [&] { return httpRequestFrom("127.0.3.3", running.port(), "POST", "/message", "later"); });
    EXPECT_EQ(events.until([](const json& f) { return f["type"] == "question"; })["address"], "127.0.3.3");
    EXPECT_EQ(again.get().status, 403);  // not answered in time
}

// One question per address: what it sends meanwhile shares the answer. At
// most three addresses wait; a fourth is turned away at once. A sender that
// goes away withdraws its question.
TEST(DesktopPage, QuestionsAreFewAndEndWithTheirSender) {
    ServiceConfig config = testConfig();
    config.unpairedSenders = UnpairedSenders::ask;
    RunningService running({.config = config});
    const std::string cookie = logIn(running);
    const std::uint16_t port = running.service().desktopPort();
    PageEvents events(port, cookie);
    events.next();
    // Waits for the next question frame.
    const auto question = [&] { return events.until([](const json& f) { return f["type"] == "question"; }); };
    const auto answer = [&](const json& id, const char* what) {
        const json body = {{"id", id}, {"answer", what}};
        EXPECT_EQ(httpRequest(port, "POST", "/api/answer-question", body.dump(), page(port, cookie)).status, 200);
    };
    // The address and text are copied into the thread, so they outlive this call.
    const auto sendFrom = [&](std::string from, std::string text) {
        return std::async(std::launch::async, [&running, from, text] {
            return httpRequestFrom(from, running.port(), "POST", "/message", text);
        });
    };

    auto first = sendFrom("127.0.4.1", "first");
    const json asked = question();
    // The same address again while its question is open: no new question, it waits for the first
    // one's answer.
    auto second = sendFrom("127.0.4.1", "second");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the second waits for the first's answer
    // Two more addresses bring the waiting ones to three, each with its own question.
    auto b = sendFrom("127.0.4.2", "b");
    auto c = sendFrom("127.0.4.3", "c");
    const json askedB = question(), askedC = question();
    // A fourth address is refused at once with 503, the busy text and a Retry-After of 60, with no
    // question asked.
    const HttpReply fourth = httpRequestFrom("127.0.4.4", running.port(), "POST", "/message", "d");
    EXPECT_EQ(fourth.status, 503);
    EXPECT_EQ(fourth.body, texts::questionsBusy);
    EXPECT_EQ(fourth.header("retry-after"), "60");

    answer(asked["id"], "accept");
    EXPECT_EQ(first.get().status, 200);
    EXPECT_EQ(second.get().status, 200);
    answer(askedB["id"], "decline");
    answer(askedC["id"], "decline");
    EXPECT_EQ(b.get().status, 403);
    EXPECT_EQ(c.get().status, 403);
    EXPECT_EQ(running.frontend.screen().messages, (std::vector<std::string>{"first", "second"}));

    // A sender that sends its text and goes away before the answer.
    {
        net::io_context ioc;
        tcp::socket socket(ioc);
        socket.open(tcp::v4());
        // Binding to port 0 lets the system pick the port; only the source address matters.
        socket.bind(tcp::endpoint(net::ip::make_address("127.0.4.5"), 0));
        socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), running.port()));
        net::write(socket,
                   net::buffer(std::string("POST /message HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\ngone")));
        const json goneAsked = question();
        EXPECT_EQ(goneAsked["address"], "127.0.4.5");
        socket.close();
        // Closing the connection withdraws the question, as a questionClosed frame with its id.
        EXPECT_EQ(events.until([](const json& f) { return f["type"] == "questionClosed"; })["id"], goneAsked["id"]);
    }
    // Still only the two accepted texts: nothing from the sender that went away was kept.
    EXPECT_EQ(running.frontend.screen().messages.size(), 2u);
}

}  // namespace
}  // namespace pelnor::test
