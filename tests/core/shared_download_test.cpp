// What the desktop shares, fetched by paired phones over real sockets: the
// list and its long poll, downloads whole and in ranges, short-lived links,
// and everyone else refused without learning anything.

#include "http_client.hpp"
#include "running_service.hpp"

#include "files/path_text.hpp"
#include "net/beast.hpp"
#include "pairing/pairing.hpp"
#include "sharing/share_links.hpp"
#include "sharing/shared_items.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <future>
#include <random>

namespace pelnor::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Starts a service with a manual clock and short header and body timeouts, pairs one phone called
// "Pixel", and drives it with real HTTP requests on its port. Files are written into a temporary
// folder and shared, or texts are shared, through onServiceThread, which also reads fetch counts
// and changes pairings on the service's thread. Each test then checks replies, fetch counts and
// the transfer rows the recording frontend sees, against the JSON list, full, HEAD and ranged
// downloads, token links and long polls. randomBytes uses a fixed seed 7, so equal sizes always
// give equal content.
std::string randomBytes(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

class SharedDownloads : public ::testing::Test {
protected:
    // The service reads time from the fixture's ManualClock, so link lifetimes move only when a
    // test calls clock.advance. The 400 ms body inactivity timeout is what ends the stalled
    // download in the last test, and the 300 ms header timeout is what the slow reader outlasts.
    RunningService::Options options() {
        RunningService::Options o;
        o.clock = &clock;
        o.attached = true;
        o.config.bodyInactivityTimeout = std::chrono::milliseconds(400);
        o.config.headerTimeout = std::chrono::milliseconds(300);
        return o;
    }

    // pathFromUtf8 turns names such as "Grüße €.bin" into a real path, and binary mode writes the
    // bytes unchanged. The temporary stream is closed at the end of its statement, so the file is
    // complete before anyone shares it.
    fs::path write(const std::string& name, const std::string& content) {
        const fs::path path = files.path() / pathFromUtf8(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    std::string shareFile(const fs::path& path) {
        return running.onServiceThread([&] { return running.service().sharedItems().shareFile(path).id; });
    }
    std::string shareText(const std::string& text) {
        return running.onServiceThread([&] { return running.service().sharedItems().shareText(text).id; });
    }
    // Reads the item's fetch counter on the service thread; the tests compare it after each kind
    // of request to see which ones count.
    std::uint64_t fetches(const std::string& id) {
        return running.onServiceThread([&] { return running.service().sharedItems().find(id)->fetches; });
    }

    // Every request made through this helper carries the paired phone's key. The headers are taken
    // by value, so the key is added only to this call's copy.
    HttpReply get(const std::string& target, Headers headers = {}, const std::string& method = "GET") {
        headers.emplace_back("X-Pelnor-Key", key);
        return httpRequest(running.port(), method, target, {}, headers);
    }
    // A download link for the item, as the page asks for one.
    std::string link(const std::string& id) {
        // Sent by hand rather than through get, because get takes no body and link only needs the
        // key header.
        const HttpReply reply =
            httpRequest(running.port(), "POST", "/shared/" + id + "/link", {}, {{"X-Pelnor-Key", key}});
        // EXPECT rather than ASSERT, because ASSERT cannot return from a function with a value; on
        // failure the url comes out empty.
        EXPECT_EQ(reply.status, 200) << reply.body;
        return json::parse(reply.body).value("url", "");
    }

    ManualClock clock;
    // Closed only after the service has stopped.
    net::io_context clientLoop;
    // A raw connection that the long poll test leaves open on purpose. Members are destroyed in
    // reverse order, so it and clientLoop outlive running and its poll is still waiting when the
    // service stops.
    std::optional<tcp::socket> leftOpen;
    // Declared after clock and clientLoop, so options() can take the clock's address and both
    // outlive the service.
    RunningService running{options()};
    TempDir files;
    // Initialised after running, because pairing needs the service to be up.
    std::string key = running.pairPhone("Pixel");
};

TEST_F(SharedDownloads, APairedPhoneListsWhatIsShared) {
    // "twelve bytes" is 12 bytes long, which is the size the list must report.
    const std::string file = shareFile(write("report.pdf", "twelve bytes"));
    const std::string text = shareText("Meeting at 10\nroom 4");

    const HttpReply reply = get("/shared");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.header("content-type"), "application/json");
    EXPECT_EQ(reply.header("cache-control"), "no-store");
    const json list = json::parse(reply.body);
    ASSERT_EQ(list["items"].size(), 2u);
    // Items come back in the order they were shared.
    EXPECT_EQ(list["items"][0],
              (json{{"id", file}, {"kind", "file"}, {"name", "report.pdf"}, {"size", 12}, {"unavailable", false}}));
    // A text's name is its first line, and its size is the byte count: 13 + 1 newline + 6 = 20.
    EXPECT_EQ(list["items"][1], (json{{"id", text},
                                      {"kind", "text"},
                                      {"name", "Meeting at 10"},
                                      {"size", 20},
                                      {"unavailable", false},
                                      {"text", "Meeting at 10\nroom 4"}}));
    EXPECT_TRUE(list["version"].is_string());
    EXPECT_EQ(fetches(file), 0u) << "listing is no fetch";
}

TEST_F(SharedDownloads, AFileDownloadsByteExactAndShowsAsASendingTransfer) {
    // 17 bytes past 3 MiB, so the size is not a round number of mebibytes.
    const std::string content = randomBytes(3 * 1024 * 1024 + 17);
    const auto file = write("Grüße €.bin", content);
    // Modified at a time of the calendar, whatever epoch the file clock counts from.
    std::filesystem::last_write_time(
        file, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1'700'000'000))));
    const std::string id = shareFile(file);

    // The whole download runs through the paired key; 200 with the full body.
    const HttpReply reply = get("/shared/" + id);
    ASSERT_EQ(reply.status, 200);
    // Compared with == so that a failure does not print megabytes of binary.
    EXPECT_TRUE(reply.body == content) << "the body differs";
    EXPECT_EQ(reply.header("content-length"), std::to_string(content.size()));
    EXPECT_EQ(reply.header("content-type"), "application/octet-stream");
    // The quoted fallback puts one underscore for each non-ASCII character (ü, ß, €), while
    // filename* percent-encodes every UTF-8 byte: ü is %C3%BC and € is %E2%82%AC.
    EXPECT_EQ(reply.header("content-disposition"),
              "attachment; filename=\"Gr__e _.bin\"; filename*=UTF-8''Gr%C3%BC%C3%9Fe%20%E2%82%AC.bin");
    EXPECT_EQ(reply.header("accept-ranges"), "bytes");
    EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
    EXPECT_FALSE(reply.header("etag").empty());
    EXPECT_EQ(reply.header("last-modified"), "Tue, 14 Nov 2023 22:13:20 GMT");
    EXPECT_EQ(fetches(id), 1u);

    // A transfer row going to the phone, done, then gone; the window's
    // "receiving" figures are untouched.
    ASSERT_TRUE(running.frontend.waitUntil([](const RecordingFrontend& f) {
        for (const StateUpdate& u : f.updates())
            if (u.transfer && u.transfer->stage == TransferRow::Stage::Done) return true;
        return false;
    }));
    std::optional<TransferRow> done;
    std::uint64_t removed = 0;
    for (const StateUpdate& u : running.frontend.updates()) {
        EXPECT_FALSE(u.isReceivingFile.has_value());
        if (u.transfer && u.transfer->stage == TransferRow::Stage::Done) done = u.transfer;
    }
    // done is set here, because the waitUntil above only passed once a Done row existed.
    EXPECT_EQ(done->direction, TransferRow::Direction::Sending);
    EXPECT_EQ(done->fileName, "Grüße €.bin");
    EXPECT_EQ(done->sender, "Pixel");
    EXPECT_EQ(done->progress, 100.0);
    EXPECT_TRUE(running.frontend.waitUntil([&](const RecordingFrontend& f) {
        // Keeps the last non-zero removedTransfer seen, waiting until it is the id of the finished
        // row.
        for (const StateUpdate& u : f.updates()) removed = u.removedTransfer ? u.removedTransfer : removed;
        return removed == done->id;
    }));

    // HEAD: the same header, no body, no fetch, no transfer.
    const std::size_t updatesBefore = running.frontend.updates().size();
    const HttpReply head = get("/shared/" + id, {}, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-length"), std::to_string(content.size()));
    EXPECT_EQ(head.header("etag"), reply.header("etag"));
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(fetches(id), 1u);
    EXPECT_EQ(running.frontend.updates().size(), updatesBefore);
}

TEST_F(SharedDownloads, RangesResumeAndIfRangeFallsBackToTheWhole) {
    const std::string content = randomBytes(100'000);
    const std::string id = shareFile(write("video.mp4", content));
    // HEAD requests fetch nothing, so these two leave the counter at zero.
    const std::string etag = get("/shared/" + id, {}, "HEAD").header("etag");
    const std::string date = get("/shared/" + id, {}, "HEAD").header("last-modified");

    const struct {
        std::string range;
        std::string ifRange;
        int status;
        std::string contentRange;
        std::string body;
    } cases[] = {
        {"bytes=50000-", "", 206, "bytes 50000-99999/100000", content.substr(50000)},
        {"bytes=-500", "", 206, "bytes 99500-99999/100000", content.substr(99500)},
        {"bytes=0-0", "", 206, "bytes 0-0/100000", content.substr(0, 1)},
        {"bytes=10-19", etag, 206, "bytes 10-19/100000", content.substr(10, 10)},
        {"bytes=10-19", date, 206, "bytes 10-19/100000", content.substr(10, 10)},
        {"bytes=10-19", "\"stale\"", 200, "", content},  // another version: the whole
        {"bytes=0-1,5-6", "", 200, "", content},         // several ranges: the whole
        {"bytes=100000-", "", 416, "bytes */100000", "Range Not Satisfiable"},
        {"bytes=garbage", "", 200, "", content},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range + " " + c.ifRange);
        Headers headers{{"Range", c.range}};
        if (!c.ifRange.empty()) headers.emplace_back("If-Range", c.ifRange);
        const HttpReply reply = get("/shared/" + id, headers);
        // SCOPED_TRACE above labels each failure with its case's Range and If-Range.
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.header("content-range"), c.contentRange);
        EXPECT_TRUE(reply.body == c.body) << reply.body.size() << " bytes";
    }
    // Only the downloads that began at the first byte count.
    EXPECT_EQ(fetches(id), 4u);
}

TEST_F(SharedDownloads, ALinkServesItsItemForAMinuteToItsPhoneOnly) {
    const std::string content = randomBytes(70'000);
    const std::string id = shareFile(write("photo.jpg", content));
    const std::string other = shareFile(write("other.jpg", "other"));
    const std::string url = link(id);
    ASSERT_TRUE(url.starts_with("/shared/" + id + "?t=")) << url;
    // The token is everything after "?t=", the 3 characters added to find's position.
    const std::string token = url.substr(url.find("?t=") + 3);

    // Without any key, as the browser's download goes; again for a resume.
    EXPECT_TRUE(httpRequest(running.port(), "GET", url).body == content);
    // One second short of the lifetime, the link still serves, even a ranged resume with no key.
    clock.advance(ShareLinks::lifetimeMicros - 1'000'000);
    const HttpReply resumed = httpRequest(running.port(), "GET", url, {}, {{"Range", "bytes=60000-"}});
    EXPECT_EQ(resumed.status, 206);
    EXPECT_TRUE(resumed.body == content.substr(60000));

    // Never for another item, nor for the list, nor for more links.
    EXPECT_EQ(httpRequest(running.port(), "GET", "/shared/" + other + "?t=" + token).status, 403);
    EXPECT_EQ(httpRequest(running.port(), "GET", "/shared?t=" + token).status, 403);
    EXPECT_EQ(httpRequest(running.port(), "POST", "/shared/" + id + "/link?t=" + token).status, 403);

    // Dead after its minute, and with its phone forgotten.
    clock.advance(1'000'000);
    EXPECT_EQ(httpRequest(running.port(), "GET", url).status, 403);
    // A fresh link, still in its lifetime, dies once its phone is forgotten; the only paired phone
    // is "Pixel", so front() is that one.
    const std::string fresh = link(id);
    running.onServiceThread([&] {
        const auto phones = running.service().pairing().phones.list();
        running.service().pairing().phones.forget(phones.front().keyHash);
    });
    EXPECT_EQ(httpRequest(running.port(), "GET", fresh).status, 403);
}

TEST_F(SharedDownloads, NoKeyOrAWrongKeyLearnsNothing) {
    const std::string id = shareFile(write("secret.txt", "secret"));
    const std::string url = link(id);
    // Shaped like an id but never issued.
    const std::string unknown(32, 'a');
    const std::string fake = "/shared/" + id + "?t=" + std::string(32, '0');
    const struct {
        std::string method;
        std::string target;
    } requests[] = {
        {"GET", "/shared"},
        {"GET", "/shared?after=1"},
        {"HEAD", "/shared"},
        {"GET", "/shared/" + id},
        {"GET", "/shared/" + unknown},
        {"HEAD", "/shared/" + id},
        {"POST", "/shared/" + id + "/link"},
        {"POST", "/shared/" + unknown + "/link"},
        {"GET", fake},
        {"GET", "/shared/../etc/passwd"},
        {"GET", "/shared/%2e%2e%2fetc%2fpasswd"},
        {"DELETE", "/shared/" + id},
        {"GET", "/shared/" + id + "/link"},
    };
    int address = 10;
    for (const auto& r : requests) {
        SCOPED_TRACE(r.method + " " + r.target);
        const HttpReply none = httpRequest(running.port(), r.method, r.target);
        EXPECT_EQ(none.status, 403);
        // HEAD replies have no body, so only the other methods are checked for the explanation
        // text.
        if (r.method != "HEAD") {
            EXPECT_EQ(none.body,
                      "Only phones paired with this computer see what it shares. Scan the code in Pelnor's window to "
                      "pair this phone.");
        }
        // A wrong key, from an address of its own each time (wrong keys are limited by address).
        EXPECT_EQ(httpRequestFrom("127.0.0." + std::to_string(address++), running.port(), r.method, r.target, {},
                                  {{"X-Pelnor-Key", std::string(64, 'f')}})
                      .status,
                  403);
    }
    // None of the refused requests counted as a fetch.
    EXPECT_EQ(fetches(id), 0u);

    // A foreign page is refused even with the key.
    EXPECT_EQ(get("/shared", {{"Origin", "http://evil.example"}}).status, 403);
    // With the key: an unknown or malformed id is simply not there.
    EXPECT_EQ(get("/shared/" + unknown).status, 404);
    // With a valid key, ids that try to climb out of /shared, plain or percent-encoded, are 404,
    // the same as an unknown id.
    EXPECT_EQ(get("/shared/..%2f..%2fetc%2fpasswd").status, 404);
    EXPECT_EQ(get("/shared/" + id + "/../" + id).status, 404);
}

TEST_F(SharedDownloads, AFileChangedOrGoneIsNoLongerServed) {
    const fs::path path = write("notes.txt", "version one");
    const std::string id = shareFile(path);
    const std::string url = link(id);
    // Appending changes the file after it was shared; from then on the item, its link and new
    // links all get 410.
    std::ofstream(path, std::ios::app) << " and more";
    EXPECT_EQ(get("/shared/" + id).status, 410);
    EXPECT_EQ(httpRequest(running.port(), "GET", url).status, 410);
    EXPECT_EQ(get("/shared/" + id + "/link", {}, "POST").status, 410);
    const json list = json::parse(get("/shared").body);
    // The list keeps the changed item but marks it unavailable.
    EXPECT_EQ(list["items"][0]["unavailable"], true);

    const std::string gone = shareFile(write("gone.txt", "gone"));
    // A file deleted after sharing is also 410 rather than 404, because the id is still known.
    fs::remove(files.path() / "gone.txt");
    EXPECT_EQ(get("/shared/" + gone).status, 410);
}

TEST_F(SharedDownloads, ATextIsGivenWholeAsPlainText) {
    const std::string id = shareText("wifi password: hunter2");
    const HttpReply reply = get("/shared/" + id);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "wifi password: hunter2");
    // In the quoted filename the colon is kept as it is, while filename* encodes it as %3A; ".txt"
    // is added to the text.
    EXPECT_EQ(reply.header("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(reply.header("content-disposition"),
              "attachment; filename=\"wifi password: hunter2.txt\"; filename*=UTF-8''wifi%20password%3A%20hunter2.txt");
    EXPECT_EQ(fetches(id), 1u);
}

TEST_F(SharedDownloads, ALongPollWakesOnAShareAndOnlyThen) {
    // The current version is a string; after=1 is not it, so that poll answers at once.
    const std::string version = json::parse(get("/shared").body)["version"];
    // An old version answers at once.
    EXPECT_EQ(json::parse(get("/shared?after=1").body)["version"], version);

    auto waiting = std::async(std::launch::async, [&] { return get("/shared?after=" + version); });
    // Still pending after 300 ms, so the poll is being held by the service.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // A fetch is no change of the list.
    const std::string first = shareText("first");
    // Sharing a text changed the list, which released the poll with a new version and the one
    // item.
    const json woken = json::parse(waiting.get().body);
    EXPECT_NE(woken["version"], version);
    ASSERT_EQ(woken["items"].size(), 1u);
    EXPECT_EQ(woken["items"][0]["id"], first);

    const std::string next = woken["version"];
    auto again = std::async(std::launch::async, [&] { return get("/shared?after=" + next); });
    get("/shared/" + first);  // a fetch counted: no change of the list
    // The fetch above left the list as it was, so this poll is still held.
    EXPECT_EQ(again.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    // Removing the item changes the list and wakes the poll with an empty list.
    running.onServiceThread([&] { running.service().sharedItems().remove(first); });
    const json emptied = json::parse(again.get().body);
    EXPECT_EQ(emptied["items"].size(), 0u);

    // A poll still waiting when the service stops.
    leftOpen.emplace(clientLoop);
    // Sent raw and never read, so this poll is still outstanding when the fixture stops the
    // service.
    leftOpen->connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), running.port()));
    const std::string request = "GET /shared?after=" + emptied["version"].get<std::string>() +
                                " HTTP/1.1\r\nHost: x\r\nX-Pelnor-Key: " + key + "\r\n\r\n";
    net::write(*leftOpen, net::buffer(request));
}

// A reader that stops reading loses its download once nothing moves for the
// inactivity timeout; a slow one that keeps reading is never cut by a
// deadline, however much longer than the header's timeout it takes.
TEST_F(SharedDownloads, ADownloadIsBoundByItsProgressNotByADeadline) {
    const std::string content = randomBytes(16 * 1024 * 1024);
    const std::string id = shareFile(write("big.bin", content));

    net::io_context ioc;
    // Never read from, with a 4096-byte receive buffer, so the server's writes soon stop moving.
    tcp::socket stalled(ioc);
    stalled.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), running.port()));
    const int small = 4096;
    stalled.set_option(net::socket_base::receive_buffer_size(small));
    const std::string request = "GET /shared/" + id + " HTTP/1.1\r\nHost: x\r\nX-Pelnor-Key: " + key + "\r\n\r\n";
    net::write(stalled, net::buffer(request));
    // Nothing moves for the 400 ms inactivity timeout, and the transfer row turns Failed.
    EXPECT_TRUE(running.frontend.waitUntil([](const RecordingFrontend& f) {
        for (const StateUpdate& u : f.updates())
            if (u.transfer && u.transfer->stage == TransferRow::Stage::Failed) return true;
        return false;
    })) << "a reader that reads nothing holds its download";

    // 1 MiB read every 100 ms: about a second in all, three header timeouts.
    const std::string shorter = content.substr(0, 10 * 1024 * 1024);
    // 10 MiB read in 1 MiB pieces with 100 ms pauses takes about a second, well past the 300 ms
    // header timeout.
    const std::string small_id = shareFile(write("ten.bin", shorter));
    tcp::socket slow(ioc);
    slow.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), running.port()));
    const std::string slowRequest =
        "GET /shared/" + small_id + " HTTP/1.1\r\nHost: x\r\nX-Pelnor-Key: " + key + "\r\nConnection: close\r\n\r\n";
    net::write(slow, net::buffer(slowRequest));
    std::string received;
    std::vector<char> piece(1024 * 1024);
    for (;;) {
        boost::system::error_code ec;
        // net::read fills the whole piece unless an error, such as end of stream, comes first, so
        // the last piece may be short.
        const std::size_t n = net::read(slow, net::buffer(piece), ec);
        received.append(piece.data(), n);
        if (ec) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // received also holds the status line and headers, so the body is its last shorter.size()
    // bytes.
    ASSERT_GT(received.size(), shorter.size());
    EXPECT_TRUE(received.substr(received.size() - shorter.size()) == shorter);
}

}  // namespace
}  // namespace pelnor::test
