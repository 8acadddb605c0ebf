// The history on real files in a temporary directory: what a running service
// receives is there after a restart, changes and the bound hold, unreadable
// databases are moved aside, and commits happen without anyone waiting.

#include "history/history_store.hpp"
#include "http_client.hpp"
#include "running_service.hpp"
#include "test_files.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace pelnor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeAll(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A second connection, as another process would open the file.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK) throw std::runtime_error("cannot open " + file.string());
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    std::string text(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return result;
    }
    void execute(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

private:
    sqlite3* m_db = nullptr;
};

std::vector<std::string> texts(const History& history) {
    std::vector<std::string> result;
    for (const StoredMessage& message : history.messages) result.push_back(message.text);
    return result;
}

std::vector<std::pair<std::string, FileInfo>> files(const History& history) {
    std::vector<std::pair<std::string, FileInfo>> result;
    for (const StoredFile& file : history.files) result.emplace_back(file.name, file.info);
    return result;
}

TEST(History, WhatTheServiceReceivedIsThereAfterARestart) {
    TempDir data;
    const auto file = data.path() / "pelnor" / "history.sqlite3";
    CapturingLog log;
    Screen shown;
    const std::int64_t before = systemClock().nowMicros() / 1000;
    {
        HistoryStore store(file, log.log());
        RunningService::Options options;
        options.history = &store;
        RunningService running(options);
        ASSERT_EQ(httpRequest(running.port(), "POST", "/message", "first text").status, 200);
        ASSERT_EQ(httpRequest(running.port(), "POST", "/file", partBody("photo.jpg", "jpeg bytes"),
                              {{"Content-Type", "multipart/form-data; boundary=XYZ"}})
                      .status,
                  200);
        ASSERT_EQ(httpRequest(running.port(), "POST", "/message", "https://example.org/x").status, 200);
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
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.text("PRAGMA user_version"), "1");
}

TEST(History, ChangesHoldAfterReopening) {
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
    EXPECT_EQ(history.messages.front().text, "text 50");
    EXPECT_EQ(history.messages.back().text, "text 10049");
    EXPECT_EQ(history.files.front().name, "file 50");
    EXPECT_EQ(history.files.back().name, "file 10049");
}

TEST(History, AnUnreadableDatabaseIsMovedAsideAndAFreshOneUsed) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"not a database", [](const auto& file) { writeAll(file, std::string(8192, 'x')); }},
        {"a damaged database",
         [](const auto& file) {
             {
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
            EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("moved to " + store.movedAside()->string())));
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
        other.execute("PRAGMA locking_mode = EXCLUSIVE");
        other.execute("CREATE TABLE theirs(x)");
        other.execute("BEGIN EXCLUSIVE");
        other.execute("INSERT INTO theirs VALUES(1)");
        HistoryStore store(file, log.log());
        EXPECT_FALSE(store.keeping());
        EXPECT_FALSE(store.movedAside());
        EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("in use by another program")));
        other.execute("COMMIT");
    }
    HistoryStore later(file, log.log());
    EXPECT_TRUE(later.keeping());
    EXPECT_FALSE(later.movedAside());
    EXPECT_EQ(RawDatabase(file).text("SELECT count(*) FROM theirs"), "1");
}

TEST(History, WithoutAPlaceToWriteNothingIsKeptAndNothingFails) {
    TempDir data;
    CapturingLog log;
    writeAll(data.path() / "pelnor", "a file where the directory should be");
    HistoryStore store(data.path() / "pelnor" / "history.sqlite3", log.log());
    EXPECT_FALSE(store.keeping());
    EXPECT_FALSE(store.movedAside());
    EXPECT_THAT(log.lines(), ElementsAre(HasSubstr("nothing is kept")));
    store.addMessage("dropped", 1, "10.0.0.2");
    store.flush();
}

TEST(History, ArrivalsAreCommittedWithinASecondWhileTheStoreStaysOpen) {
    TempDir data;
    CapturingLog log;
    const auto file = data.path() / "history.sqlite3";
    HistoryStore store(file, log.log());
    store.addMessage("soon on disk", 1, "10.0.0.2");
    RawDatabase raw(file);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::string count;
    while ((count = raw.text("SELECT count(*) FROM messages")) != "1" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(count, "1");
}

}  // namespace
}  // namespace pelnor::test
