// The history on real files in a temporary directory: what a running service
// receives is there after a restart, changes and the bounds hold, a start
// reads only the texts' starts, an earlier schema is brought up to date,
// unreadable databases are moved aside, and a text is answered only once its
// row is committed, after the texts that waited before it.

#include "history/history_store.hpp"
#include "files/path_text.hpp"
#include "http_client.hpp"
#include "net/beast.hpp"
#include "running_service.hpp"
#include "test_files.hpp"
#include "text/utf8_start.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <boost/beast/websocket.hpp>

#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>

#ifdef _WIN32
#include <psapi.h>
#include <windows.h>
#endif

namespace pelnor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Reads the file in binary mode, so the bytes come back exactly as written. The
// unreadable-database test compares them with the copy the store moved aside.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The temporary stream writes in binary and is flushed and closed at the end of the statement, so
// the file is complete before the next line reads or opens it.
void writeAll(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A second connection, as another process would open the file.
class RawDatabase {
public:
    // sqlite3_open creates the file when it does not exist, so this connection can also build a
    // database from nothing, as the earlier-schema tests do.
    explicit RawDatabase(const std::filesystem::path& file) {
        if (sqlite3_open(utf8Text(file).c_str(), &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot open " + utf8Text(file));
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    // Only the first column of the first row is read. An empty string comes back when the
    // statement cannot be prepared or yields no row, so callers compare against texts like "1" or
    // "wal".
    std::string text(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return result;
    }
    // A failed ASSERT_EQ returns only from this helper and marks the test failed, printing the SQL
    // that failed; the calling test goes on.
    void execute(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    sqlite3* handle() { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// The previews in the history's order, for comparison with what the frontend showed or with a
// case's expected list.
std::vector<std::string> texts(const History& history) {
    std::vector<std::string> result;
    for (const StoredMessage& message : history.messages) result.push_back(message.preview);
    return result;
}

// A text of `bytes` bytes, most of them three-byte characters, so that a cut
// at a round number falls inside one; `n` tells texts apart.
std::string longText(std::size_t bytes, int n) {
    // For bytes 11 and n 0: "text 0 " is 7 bytes, one euro sign makes 10, a second would make 13,
    // so the loop stops and resize pads one '.' to reach 11. When the prefix alone is longer than
    // `bytes`, resize cuts it instead.
    std::string text = "text " + std::to_string(n) + " ";
    while (text.size() + 3 <= bytes) text += "\u20ac";
    text.resize(bytes, '.');
    return text;
}

// The process's resident memory in bytes: the working set on Windows, VmRSS elsewhere. The rest of
// the VmRSS line parses as a number in kB followed by " kB", so it is scaled by 1024. It is 0 when
// the figure cannot be read.
std::int64_t residentBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<std::int64_t>(counters.WorkingSetSize);
#else
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6)) * 1024;
    return 0;
#endif
}

// Another program's write lock holds the history's commits back, as a slow
// disk would; the store waits a second for it, then gives the batch up.
class HeldBack {
public:
    // BEGIN IMMEDIATE takes the database's write lock on this separate connection at once. The
    // lock lasts until release commits, so every commit the store tries meanwhile has to wait.
    explicit HeldBack(const std::filesystem::path& file) : m_other(file) { m_other.execute("BEGIN IMMEDIATE"); }
    ~HeldBack() { release(); }
    // std::exchange clears the flag as it reads it, so COMMIT runs at most once; the destructor
    // after an explicit release does nothing.
    void release() {
        if (std::exchange(m_held, false)) m_other.execute("COMMIT");
    }

private:
    RawDatabase m_other;
    bool m_held = true;
};

// Status and body are joined into one string, such as "200 Message received", so a case can state
// the whole answer as one expected value.
std::string post(std::uint16_t port, const std::string& text) {
    const HttpReply reply = httpRequest(port, "POST", "/message", text);
    return std::to_string(reply.status) + " " + reply.body;
}

// The echo, or how the connection closed.
std::string overWebSocket(std::uint16_t port, const std::string& text) {
    namespace websocket = beast::websocket;
    net::io_context ioc;
    websocket::stream<beast::tcp_stream> ws{ioc};
    // A plain TCP connection to the service on loopback, upgraded by the handshake to a WebSocket
    // on /ws.
    beast::get_lowest_layer(ws).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws.handshake("127.0.0.1:" + std::to_string(port), "/ws");
    beast::flat_buffer buffer;
    // The service greets first. Reading and discarding that greeting makes the next read the reply
    // to this text.
    ws.read(buffer);  // the greeting
    buffer.clear();
    ws.write(net::buffer(text));
    beast::error_code ec;
    // Reading with an error code instead of letting it throw turns a close from the service into a
    // result. Its close code then appears in the string, such as "closed 1011", WebSocket's code
    // for an internal error.
    ws.read(buffer, ec);
    if (ec) return "closed " + std::to_string(ws.reason().code);
    return "echo " + beast::buffers_to_string(buffer.data());
}

// The stored texts, oldest first, joined by commas.
std::string storedTexts(const std::filesystem::path& file) {
    // Each row keeps its text split into the preview and rest columns, so they are joined back
    // together. group_concat over no rows gives NULL, which coalesce turns into the empty string
    // the failing cases expect.
    return RawDatabase(file).text(
        "SELECT coalesce(group_concat(text, ','), '') FROM (SELECT preview || rest AS text FROM messages ORDER BY id)");
}

// Name and details pairs, in the history's order, comparable with what the frontend's screen lists
// as files.
std::vector<std::pair<std::string, FileInfo>> files(const History& history) {
    std::vector<std::pair<std::string, FileInfo>> result;
    for (const StoredFile& file : history.files) result.emplace_back(file.name, file.info);
    return result;
}

// The user's data folder (where the default history goes) moved to
// `folder` for the test's length.
class DataFolderAt {
public:
    // The previous value is saved only when the variable was set, so the destructor can tell "was
    // set" from "was absent".
    explicit DataFolderAt(const std::filesystem::path& folder) {
#ifdef _WIN32
        if (const wchar_t* old = _wgetenv(name)) m_old = old;
        _wputenv_s(name, folder.c_str());
#else
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, folder.c_str(), 1);
#endif
    }
    // On POSIX an absent variable is removed again. On Windows, setting it to an empty string
    // through _wputenv_s removes it.
    ~DataFolderAt() {
#ifdef _WIN32
        _wputenv_s(name, m_old ? m_old->c_str() : L"");
#else
        if (m_old) setenv(name, m_old->c_str(), 1);
        else unsetenv(name);
#endif
    }

private:
#ifdef _WIN32
    // The variable the default history file is derived from on Windows; the last test checks the
    // path defaultHistoryFile gives under it.
    static constexpr const wchar_t* name = L"LOCALAPPDATA";
    std::optional<std::wstring> m_old;
#else
    static constexpr const char* name = "XDG_DATA_HOME";
    std::optional<std::string> m_old;
#endif
};

TEST(History, WhatTheServiceReceivedIsThereAfterARestart) {
    TempDir data;
    const auto file = data.path() / "pelnor" / "history.sqlite3";
    CapturingLog log;
    Screen shown;
    // Arrival times are in milliseconds, so the bounds are taken in the same unit just before the
    // service starts and just after it stops.
    const std::int64_t before = systemClock().nowMicros() / 1000;
    {
        // The store is declared before the service, so the service is destroyed first and nothing
        // can arrive after the store begins its final write.
        HistoryStore store(file, log.log());
        RunningService::Options options;
        options.history = &store;
        RunningService running(options);
        // Three arrivals: a text, a file sent as multipart form data, and a text that is a link.
        ASSERT_EQ(httpRequest(running.port(), "POST", "/message", "first text").status, 200);
        ASSERT_EQ(httpRequest(running.port(), "POST", "/file", partBody("photo.jpg", "jpeg bytes"),
                              {{"Content-Type", "multipart/form-data; boundary=XYZ"}})
                      .status,
                  200);
        ASSERT_EQ(httpRequest(running.port(), "POST", "/message", "https://example.org/x").status, 200);
        // The frontend must show all three before the copy is taken, so `shown` is the final state
        // the restored history is compared against.
        ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.screen().messages.size() == 3; }));
        shown = running.frontend.screen();
    }  // the service stops, then the store writes what is queued and closes
    const std::int64_t after = systemClock().nowMicros() / 1000;

    HistoryStore reopened(file, log.log());
    const History history = reopened.takeRestored();
    EXPECT_EQ(texts(history), shown.messages);
    EXPECT_EQ(files(history), shown.files);
    ASSERT_EQ(history.files.size(), 1u);
    for (const StoredMessage& message : history.messages) {
        EXPECT_EQ(message.sender, "127.0.0.1");
        EXPECT_GE(message.arrivedMs, before);
        EXPECT_LE(message.arrivedMs, after);
    }
    EXPECT_EQ(history.files[0].sender, "127.0.0.1");
    EXPECT_FALSE(reopened.movedAside());

    RawDatabase raw(file);
    // A second connection sees the file in write-ahead-log mode at schema version 5, the same
    // version the upgrade tests expect.
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("PRAGMA user_version"), "5");
}

TEST(History, ChangesHoldAfterReopening) {
    // b2 has the same path as b with other sizes, so the "known name again" case can tell whether
    // the details were replaced.
    const FileInfo a{"/d/a", "1 B", "1 B", "1 B"}, b{"/d/b", "2 B", "2 B", "2 B"}, b2{"/d/b", "9 B", "9 B", "9 B"};
    struct Case {
        const char* name;
        std::function<void(HistoryStore&)> change;
        std::vector<std::string> messages;
        std::vector<std::pair<std::string, FileInfo>> files;
    };
    const std::vector<Case> cases = {
        {"nothing", [](HistoryStore&) {}, {"m1", "m2"}, {{"a", a}, {"b", b}}},
        {"a known name again keeps its place",
         [&](HistoryStore& s) { s.storeFile("a", b2, 3, "10.0.0.9"); },
         {"m1", "m2"},
         {{"a", b2}, {"b", b}}},
        {"clear messages", [](HistoryStore& s) { s.clearMessages(); }, {}, {{"a", a}, {"b", b}}},
        {"clear files", [](HistoryStore& s) { s.clearFiles(); }, {"m1", "m2"}, {}},
        {"remove a file", [](HistoryStore& s) { s.removeFile("a"); }, {"m1", "m2"}, {{"b", b}}},
        {"remove an unknown file", [](HistoryStore& s) { s.removeFile("zzz"); }, {"m1", "m2"}, {{"a", a}, {"b", b}}},
        {"clear, then new arrivals",
         [](HistoryStore& s) {
             s.clearMessages();
             s.addMessage("m3", 4, "10.0.0.2");
         },
         {"m3"},
         {{"a", a}, {"b", b}}},
    };
    // Each case starts from a fresh directory. The first batch holds m1 and a, the second m2, b
    // and the case's change, so a change has to reach rows committed earlier.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        CapturingLog log;
        const auto file = data.path() / "history.sqlite3";
        {
            HistoryStore store(file, log.log());
            store.addMessage("m1", 1, "10.0.0.2");
            store.storeFile("a", a, 1, "10.0.0.2");
            store.flush();  // the change comes in a later batch than the entries
            store.addMessage("m2", 2, "10.0.0.3");
            store.storeFile("b", b, 2, "10.0.0.3");
            c.change(store);
        }
        // Reopening reads from disk, so only what the store committed before closing can show up.
        HistoryStore reopened(file, log.log());
        const History history = reopened.takeRestored();
        EXPECT_EQ(texts(history), c.messages);
        EXPECT_EQ(files(history), c.files);
    }
}

TEST(History, KeepsTheNewestTenThousandOfEach) {
    TempDir data;
    CapturingLog log;
    const auto file = data.path() / "history.sqlite3";
    {
        HistoryStore store(file, log.log());
        // 10,050 of each go in, 50 past the bound, so entries 0 to 49 are dropped and the oldest
        // kept is number 50.
        for (int i = 0; i < 10'050; ++i) {
            const std::string n = std::to_string(i);
            store.addMessage("text " + n, i, "10.0.0.2");
            store.storeFile("file " + n, {"/d/" + n, "1 B", "1 B", "1 B"}, i, "10.0.0.2");
        }
    }
    HistoryStore reopened(file, log.log());
    const History history = reopened.takeRestored();
    ASSERT_EQ(history.messages.size(), 10'000u);
    ASSERT_EQ(history.files.size(), 10'000u);
    EXPECT_EQ(history.messages.front().preview, "text 50");
    EXPECT_EQ(history.messages.back().preview, "text 10049");
    EXPECT_EQ(history.files.front().name, "file 50");
    EXPECT_EQ(history.files.back().name, "file 10049");
}

TEST(History, TextsStayWithinTheirBounds) {
    struct Case {
        const char* name;
        HistoryLimits limits;
        std::vector<std::size_t> sizes;  // the texts queued, oldest first
        std::vector<std::size_t> kept;   // which of them are there after a restart
    };
    // Bytes and count together: the newest three, 6000 + 3000 + 100 = 9100 bytes, fit both bounds.
    // Larger than the rest: 2000 + 9000 = 11000 exceeds 10,000, so only the newest survives, and
    // the 100-byte text is dropped too. Texts are dropped from the oldest end, and the gap is not
    // refilled.
    const std::vector<Case> cases = {
        {"the newest by count", {.messages = 3}, {10, 10, 10, 10, 10}, {2, 3, 4}},
        {"the newest within the bytes", {.messageBytes = 10'000}, {4000, 4000, 4000, 4000}, {2, 3}},
        {"bytes and count together", {.messages = 3, .messageBytes = 10'000}, {100, 100, 6000, 3000, 100}, {2, 3, 4}},
        {"one text larger than the rest of the bytes", {.messageBytes = 10'000}, {100, 9000, 2000}, {2}},
        {"a text longer than kept whole", {.textBytes = 5000}, {8000, 10}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        CapturingLog log;
        const auto file = data.path() / "history.sqlite3";
        std::vector<std::string> sent;
        std::vector<std::int64_t> ids;
        {
            HistoryStore store(file, log.log(), c.limits);
            for (std::size_t size : c.sizes) {
                // The case's index goes into the text, so every text differs and a preview shows
                // which one was kept.
                sent.push_back(longText(size, static_cast<int>(sent.size())));
                ids.push_back(store.addMessage(sent.back(), 1, "10.0.0.2"));
                store.flush();  // each in a batch of its own: the bounds hold after every commit
            }
        }
        HistoryStore reopened(file, log.log(), c.limits);
        const History history = reopened.takeRestored();
        ASSERT_EQ(history.messages.size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            const std::string& text = sent[c.kept[i]];
            const StoredMessage& restored = history.messages[i];
            EXPECT_EQ(restored.id, ids[c.kept[i]]);
            // A cut at textPreviewBytes can fall inside a three-byte character and drop at most
            // its two leading bytes, hence the lower bound of textPreviewBytes - 2.
            EXPECT_EQ(restored.preview, utf8Start(text, textPreviewBytes));
            EXPECT_GE(restored.preview.size(), std::min(text.size(), textPreviewBytes - 2));
            EXPECT_EQ(restored.bytes, static_cast<std::int64_t>(text.size()));
            // cut() reports whether the preview is shorter than the text; the full text is fetched
            // on demand with messageText, up to textBytes.
            EXPECT_EQ(restored.cut(), text.size() > textPreviewBytes);
            EXPECT_EQ(reopened.messageText(restored.id), std::string(utf8Start(text, c.limits.textBytes)));
        }
        // Dropped texts are gone from disk as well: their ids give no text.
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (std::find(c.kept.begin(), c.kept.end(), i) == c.kept.end()) {
                EXPECT_EQ(reopened.messageText(ids[i]), std::nullopt) << "text " << i;
            }
        }
    }
}

// A history at its bounds (64 texts of 1 MiB) costs a start what the window
// shows of it: the store reads nothing until asked, and then the starts.
TEST(History, AStartOverAFullHistoryReadsOnlyTheStarts) {
    TempDir data;
    CapturingLog log;
    const auto file = data.path() / "history.sqlite3";
    const HistoryLimits limits;
    // With the default bounds, the count of full-sized texts that fill the byte bound exactly.
    const std::size_t count = limits.messageBytes / limits.textBytes;
    std::vector<std::int64_t> ids;
    {
        HistoryStore store(file, log.log());
        for (std::size_t i = 0; i < count; ++i) {
            ids.push_back(store.addMessage(longText(limits.textBytes, static_cast<int>(i)), 1, "10.0.0.2"));
            // Flushing whenever the queue has no room for another full-sized text keeps addMessage
            // from having to wait on a full queue.
            if (!store.hasRoomFor(limits.textBytes)) store.flush();
        }
    }
    // The file is larger than the byte bound, so reading all of it at open would show as far more
    // memory than the check below allows.
    ASSERT_GT(std::filesystem::file_size(file), limits.messageBytes);

    const std::int64_t before = residentBytes();
    HistoryStore reopened(file, log.log());
    // 16 << 20 is 16 MiB of growth in resident memory allowed for opening alone.
    EXPECT_LT(residentBytes() - before, 16 << 20) << "opened, nobody asking";
    const History history = reopened.takeRestored();
    std::size_t restored = 0;
    for (const StoredMessage& message : history.messages) restored += message.preview.size();
    ASSERT_EQ(history.messages.size(), count);
    // The restored previews sum to no more than one preview per text, yet the full newest text can
    // still be read from disk.
    EXPECT_LE(restored, count * textPreviewBytes);
    EXPECT_EQ(history.messages.back().bytes, static_cast<std::int64_t>(limits.textBytes));
    EXPECT_EQ(reopened.messageText(ids.back()), longText(limits.textBytes, static_cast<int>(count - 1)));
}

TEST(History, AnEarlierSchemaIsBroughtUpToDate) {
    struct Case {
        const char* name;
        int rows;
        std::size_t bytes;  // of each text
        int kept;           // the newest
    };
    const std::vector<Case> cases = {
        {"short texts", 3, 11, 3},
        {"long texts", 2, 300'000, 2},
        {"more texts than the count", 10'004, 11, 10'000},
        {"more bytes than the bound", 70, 1'048'576, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        CapturingLog log;
        const auto file = data.path() / "history.sqlite3";
        {
            // Builds a version-1 database by hand: the whole text in one column and no preview.
            RawDatabase v1(file);
            v1.execute("PRAGMA journal_mode = WAL");
            v1.execute(
                "CREATE TABLE messages(id INTEGER PRIMARY KEY, text TEXT NOT NULL,"
                " arrived_ms INTEGER NOT NULL, sender TEXT NOT NULL)");
            v1.execute(
                "CREATE TABLE files(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, path TEXT NOT NULL,"
                " size TEXT NOT NULL, speed TEXT NOT NULL, max_speed TEXT NOT NULL,"
                " arrived_ms INTEGER NOT NULL, sender TEXT NOT NULL)");
            v1.execute(
                "INSERT INTO files(name, path, size, speed, max_speed, arrived_ms, sender)"
                " VALUES('a.jpg', '/d/a.jpg', '1 B', '1 B', '1 B', 5, '10.0.0.7')");
            // All inserts in one transaction, so 10,004 rows are not 10,004 commits.
            v1.execute("BEGIN");
            for (int i = 0; i < c.rows; ++i) {
                const std::string text = longText(c.bytes, i);
                sqlite3_stmt* insert = nullptr;
                sqlite3_prepare_v2(v1.handle(), "INSERT INTO messages(text, arrived_ms, sender) VALUES(?1, ?2, ?3)", -1,
                                   &insert, nullptr);
                sqlite3_bind_text(insert, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(insert, 2, 1000 + i);
                sqlite3_bind_text(insert, 3, "10.0.0.7", -1, SQLITE_STATIC);
                ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
                sqlite3_finalize(insert);
            }
            v1.execute("COMMIT");
            // The version is stamped after the rows, as a store at version 1 would have left it.
            v1.execute("PRAGMA user_version = 1");
        }
        HistoryStore store(file, log.log());
        EXPECT_FALSE(store.movedAside());
        EXPECT_EQ(RawDatabase(file).text("PRAGMA user_version"), "5");
        const History history = store.takeRestored();
        ASSERT_EQ(history.messages.size(), static_cast<std::size_t>(c.kept));
        // Samples about seven rows spread over the kept ones. With 10,000 kept the step is 1428;
        // with 3 kept it is 1, so every row is checked.
        for (int i = 0; i < c.kept; i += std::max(1, c.kept / 7)) {
            // The original row of the i-th kept message. The oldest rows were dropped, so with
            // 10,004 rows and 10,000 kept, index 0 is row 4.
            const int n = c.rows - c.kept + i;
            const std::string text = longText(c.bytes, n);
            const StoredMessage& message = history.messages[static_cast<std::size_t>(i)];
            EXPECT_TRUE(text.starts_with(message.preview));
            EXPECT_LE(message.preview.size(), textPreviewBytes);
            EXPECT_EQ(message.bytes, static_cast<std::int64_t>(c.bytes));
            EXPECT_EQ(message.arrivedMs, 1000 + n);
            EXPECT_EQ(message.sender, "10.0.0.7");
            EXPECT_EQ(store.messageText(message.id), text);
        }
        EXPECT_EQ(files(history),
                  (std::vector<std::pair<std::string, FileInfo>>{{"a.jpg", {"/d/a.jpg", "1 B", "1 B", "1 B"}}}));
        // Left over from the old texts: no more free space than the texts may hold.
        EXPECT_LT(std::filesystem::file_size(file), 2 * HistoryLimits{}.messageBytes);
    }
}

// The shared items: each change holds after reopening, in the order the
// items were first shared; whether a file is still as shared is not kept.
TEST(History, SharedItemsHoldAfterReopening) {
    const SharedItem file{.id = "f1",
                          .kind = SharedItem::Kind::File,
                          .name = "report.pdf",
                          .path = "/home/u/report.pdf",
                          .size = 12,
                          .modifiedNs = 1'700'000'000'123'456'789,
                          .sharedMs = 1000};
    const SharedItem text{.id = "t1",
                          .kind = SharedItem::Kind::Text,
                          .name = "Wi-Fi",
                          .text = "Wi-Fi\nhunter2",
                          .size = 13,
                          .sharedMs = 2000};
    // `fetched` is the same item with new fetches, size and modification time. `unavailable` is
    // the text item flagged as unavailable and gone.
    SharedItem fetched = file;
    fetched.fetches = 3;
    fetched.size = 13;
    fetched.modifiedNs += 1;
    SharedItem unavailable = text;
    unavailable.unavailable = unavailable.gone = true;
    struct Case {
        const char* name;
        std::function<void(HistoryStore&)> change;
        std::vector<SharedItem> kept;
    };
    // Keeping `unavailable` leaves the stored text item equal to `text`: the flags are not part of
    // what is stored.
    const std::vector<Case> cases = {
        {"nothing", [](HistoryStore&) {}, {file, text}},
        {"kept again: its place, new size, time and fetches",
         [&](HistoryStore& s) { s.keepSharedItem(fetched); },
         {fetched, text}},
        {"unavailable is not kept", [&](HistoryStore& s) { s.keepSharedItem(unavailable); }, {file, text}},
        {"one unshared", [](HistoryStore& s) { s.unshareItem("f1"); }, {text}},
        {"an unknown one unshared", [](HistoryStore& s) { s.unshareItem("zz"); }, {file, text}},
        {"all unshared, then one more",
         [&](HistoryStore& s) {
             s.unshareAll();
             s.keepSharedItem(file);
         },
         {file}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        CapturingLog log;
        const auto db = data.path() / "history.sqlite3";
        {
            HistoryStore store(db, log.log());
            store.keepSharedItem(file);
            store.flush();  // the change comes in a later batch
            store.keepSharedItem(text);
            c.change(store);
        }
        HistoryStore reopened(db, log.log());
        // The open store and the restored history must agree on the shared items.
        EXPECT_EQ(reopened.sharedItems(), c.kept);
        EXPECT_EQ(reopened.takeRestored().sharedItems, c.kept);
    }
}

// A database of the schema before the shared items keeps all it held.
TEST(History, TheSchemaBeforeSharedItemsKeepsEverything) {
    TempDir data;
    CapturingLog log;
    const auto file = data.path() / "history.sqlite3";
    const PairedPhone phone{"ab12", "Pixel", "10.0.0.7", 5, 4};
    {
        // Fills every kind of row the current store keeps, apart from shared items.
        HistoryStore store(file, log.log());
        store.addMessage("kept text", 1, "10.0.0.2");
        store.storeFile("a.jpg", {"/d/a.jpg", "1 B", "1 B", "1 B"}, 2, "10.0.0.2");
        store.keepPairedPhone(phone);
        store.keepAcceptedSender({"10.0.0.9", 3});
    }
    {
        // Dropping the shared items table and stamping version 4 leaves a database as the schema
        // before shared items would be.
        RawDatabase v4(file);
        v4.execute("DROP TABLE shared_items");
        v4.execute("PRAGMA user_version = 4");
    }
    HistoryStore store(file, log.log());
    EXPECT_FALSE(store.movedAside());
    EXPECT_EQ(RawDatabase(file).text("PRAGMA user_version"), "5");
    const History history = store.takeRestored();
    EXPECT_THAT(texts(history), ElementsAre("kept text"));
    EXPECT_EQ(files(history),
              (std::vector<std::pair<std::string, FileInfo>>{{"a.jpg", {"/d/a.jpg", "1 B", "1 B", "1 B"}}}));
    EXPECT_THAT(history.pairedPhones, ElementsAre(phone));
    EXPECT_THAT(store.acceptedSenders(), ElementsAre(AcceptedSender{"10.0.0.9", 3}));
    EXPECT_THAT(history.sharedItems, IsEmpty());
    // Keeping an item after the upgrade has to work, which it can only if the table was created
    // again.
    const SharedItem item{.id = "t", .kind = SharedItem::Kind::Text, .name = "t", .text = "t", .size = 1};
    store.keepSharedItem(item);
    store.flush();
    EXPECT_THAT(store.sharedItems(), ElementsAre(item));
}

// What is answered is on disk: a text's answer (200, or the WebSocket's
// echo) waits for its row's commit; a commit that fails is answered as a
// failure.
TEST(History, ATextIsAnsweredOnlyOnceItsRowIsCommitted) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::function<std::string(std::uint16_t, const std::string&)> send;
        std::chrono::milliseconds held;
        std::string answer;
        std::string stored;
    };
    // 400 ms is within the store's one-second wait, so the commit goes through. 1500 ms is past
    // it, so the batch is given up, the answer is a failure, and nothing is stored.
    const std::vector<Case> cases = {
        {"POST, committed", post, 400ms, "200 Message received", "kept"},
        {"POST, the commit fails", post, 1500ms, "500 Error processing message: the history could not keep it", ""},
        {"WebSocket, committed", overWebSocket, 400ms, "echo Server received: kept", "kept"},
        {"WebSocket, the commit fails", overWebSocket, 1500ms, "closed 1011", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const auto file = data.path() / "history.sqlite3";
        CapturingLog storeLog;
        HistoryStore store(file, storeLog.log());
        RunningService::Options options;
        options.history = &store;
        RunningService running(options);
        // The lock is taken after the store and the service are running, so only the text's commit
        // is held back.
        HeldBack held(file);
        const auto start = std::chrono::steady_clock::now();
        // The send runs on its own thread, so the test can check that no answer came while the
        // lock is held.
        auto answer = std::async(std::launch::async, c.send, running.port(), "kept");
        EXPECT_EQ(answer.wait_for(250ms), std::future_status::timeout) << "answered before its row was committed";
        // Sleeping until start plus the hold time, not for it, keeps the total hold at the case's
        // figure whatever the earlier wait took.
        std::this_thread::sleep_until(start + c.held);
        held.release();
        EXPECT_EQ(answer.get(), c.answer);
        EXPECT_EQ(storedTexts(file), c.stored);
    }
}

// While the history's queue is full, a text waits for room before it is
// listed, and texts go in in the order they came; the loop serves others
// meanwhile.
TEST(History, TextsWaitForRoomInTheOrderTheyCame) {
    using namespace std::chrono_literals;
    TempDir data;
    const auto file = data.path() / "history.sqlite3";
    CapturingLog storeLog;
    // With 5000 bytes of queue, the first 3000-byte text fits; the second would make 6000 and has
    // to wait, and the third queues behind it.
    HistoryStore store(file, storeLog.log(), {.queueBytes = 5000});
    RunningService::Options options;
    options.history = &store;
    RunningService running(options);
    const std::string a(3000, 'a'), b(3000, 'b'), c(3000, 'c');
    HeldBack held(file);
    auto first = std::async(std::launch::async, post, running.port(), a);
    // The held lock keeps `a` from being committed, so it stays in the queue and keeps the queue
    // full.
    ASSERT_TRUE(running.frontend.waitUntil([](const auto& f) { return f.screen().messages.size() == 1; }));
    auto second = std::async(std::launch::async, post, running.port(), b);
    // The pause lets `b` arrive before `c`, fixing the order they must go in.
    std::this_thread::sleep_for(100ms);
    auto third = std::async(std::launch::async, post, running.port(), c);
    std::this_thread::sleep_for(100ms);
    // An unrelated request is answered while two texts wait, showing the loop is not blocked by
    // them.
    EXPECT_EQ(httpRequest(running.port(), "GET", "/nothing-here").status, 404);
    EXPECT_EQ(running.frontend.screen().messages, std::vector<std::string>{a}) << "listed before there was room";
    // Once the lock is freed, `a` commits and frees room, then `b` and `c` follow in the order
    // they came.
    held.release();
    for (auto* answer : {&first, &second, &third}) EXPECT_EQ(answer->get(), "200 Message received");
    EXPECT_EQ(running.frontend.screen().messages, (std::vector<std::string>{a, b, c}));
    EXPECT_EQ(storedTexts(file), a + "," + b + "," + c);
}

TEST(History, AnUnreadableDatabaseIsMovedAsideAndAFreshOneUsed) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // The damaged database: 2000 texts of 200 bytes give well over 40,000 bytes. Every 97th byte
    // from offset 4096 on is overwritten, and the first 4096 bytes are left as they were. A later
    // schema is version 7, above the store's 5.
    const std::vector<Case> cases = {
        {"not a database", [](const auto& file) { writeAll(file, std::string(8192, 'x')); }},
        {"a damaged database",
         [](const auto& file) {
             {
                 // A Log given two handlers that do nothing, so building this database writes
                 // nothing to the case's captured log.
                 HistoryStore store(file, Log([](auto) {}, [](auto) {}));
                 for (int i = 0; i < 2000; ++i) store.addMessage(std::string(200, 'm'), i, "10.0.0.2");
             }
             std::string bytes = readAll(file);
             ASSERT_GT(bytes.size(), 40'000u);
             for (std::size_t i = 4096; i < bytes.size(); i += 97) bytes[i] = '\xff';
             writeAll(file, bytes);
         }},
        {"a later schema",
         [](const auto& file) {
             {
                 HistoryStore store(file, Log([](auto) {}, [](auto) {}));
             }
             RawDatabase(file).execute("PRAGMA user_version = 7");
         }},
        {"a directory", [](const auto& file) { std::filesystem::create_directory(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        CapturingLog log;
        const auto file = data.path() / "history.sqlite3";
        c.make(file);
        // The original bytes are read before the store opens, to compare with the copy it moved
        // aside; a directory has no bytes to compare.
        const bool wasDirectory = std::filesystem::is_directory(file);
        const std::string original = wasDirectory ? "" : readAll(file);
        {
            HistoryStore store(file, log.log());
            ASSERT_TRUE(store.movedAside());
            EXPECT_TRUE(store.keeping());
            EXPECT_THAT(store.takeRestored().messages, IsEmpty());
            EXPECT_EQ(store.movedAside()->parent_path(), data.path());
            if (!wasDirectory) {
                EXPECT_EQ(readAll(*store.movedAside()), original);
            }
            // Exactly one log line, naming where the unreadable database went.
            EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("moved to " + store.movedAside()->string())));
            // The fresh database takes new arrivals, and the next open finds it readable, holding
            // only this text.
            store.addMessage("after", 1, "10.0.0.2");
        }
        HistoryStore reopened(file, log.log());
        EXPECT_FALSE(reopened.movedAside());
        EXPECT_EQ(texts(reopened.takeRestored()), std::vector<std::string>{"after"});
    }
}

TEST(History, ADatabaseAnotherProgramHoldsIsLeftAlone) {
    TempDir data;
    CapturingLog log;
    const auto file = data.path() / "history.sqlite3";
    {
        RawDatabase other(file);
        // Exclusive locking mode keeps the lock past COMMIT until the connection closes. The store
        // therefore finds the file held, and the lock ends at the end of this block.
        other.execute("PRAGMA locking_mode = EXCLUSIVE");
        other.execute("CREATE TABLE theirs(x)");
        other.execute("BEGIN EXCLUSIVE");
        other.execute("INSERT INTO theirs VALUES(1)");
        HistoryStore store(file, log.log());
        // The store keeps nothing but leaves the file where it is: a held database is not
        // unreadable.
        EXPECT_FALSE(store.keeping());
        EXPECT_FALSE(store.movedAside());
        EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("in use by another program")));
        other.execute("COMMIT");
    }
    HistoryStore later(file, log.log());
    EXPECT_TRUE(later.keeping());
    EXPECT_FALSE(later.movedAside());
    // The other program's row is still there, so the store did not replace the file.
    EXPECT_EQ(RawDatabase(file).text("SELECT count(*) FROM theirs"), "1");
}

TEST(History, WithoutAPlaceToWriteNothingIsKeptAndNothingFails) {
    TempDir data;
    CapturingLog log;
    // A regular file named where the store's folder has to go, so the folder cannot be created.
    writeAll(data.path() / "pelnor", "a file where the directory should be");
    HistoryStore store(data.path() / "pelnor" / "history.sqlite3", log.log());
    EXPECT_FALSE(store.keeping());
    EXPECT_FALSE(store.movedAside());
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("nothing is kept")));
    // Adding and flushing with nothing kept must return without throwing.
    store.addMessage("dropped", 1, "10.0.0.2");
    store.flush();
}

TEST(History, ArrivalsAreCommittedWithinASecondWhileTheStoreStaysOpen) {
    TempDir data;
    CapturingLog log;
    const auto file = data.path() / "history.sqlite3";
    // Neither flush nor closing: only the store's own timing can bring the row to disk.
    HistoryStore store(file, log.log());
    store.addMessage("soon on disk", 1, "10.0.0.2");
    RawDatabase raw(file);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::string count;
    // Polls the second connection every 10 ms until the row is visible or the second runs out.
    while ((count = raw.text("SELECT count(*) FROM messages")) != "1" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(count, "1");
}

// A user name outside the system's code page (Windows) is still a folder
// the history can be kept in.
TEST(History, TheDefaultFileIsInTheUsersDataFolderWhateverItsName) {
    TempDir data;
    CapturingLog log;
    // The folder name is built from UTF-8 and holds characters beyond ASCII.
    const auto folder = data.path() / pathFromUtf8("Zoë Ω 名前");
    const DataFolderAt moved(folder);
#ifdef _WIN32
    // The folder under the data folder is named "Pelnor" on Windows and "pelnor" elsewhere.
    const auto expected = folder / "Pelnor" / "history.sqlite3";
#else
    const auto expected = folder / "pelnor" / "history.sqlite3";
#endif
    ASSERT_EQ(defaultHistoryFile(), expected);
    {
        HistoryStore store(defaultHistoryFile(), log.log());
        // On failure the captured log lines are printed, so the reason the store could not keep
        // anything shows.
        ASSERT_TRUE(store.keeping()) << testing::PrintToString(log.lines());
        store.addMessage("kept", 1, "10.0.0.2");
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(expected));
    HistoryStore reopened(expected, log.log());
    EXPECT_EQ(texts(reopened.takeRestored()), std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace pelnor::test
