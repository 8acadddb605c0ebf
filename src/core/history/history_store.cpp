#include "history/history_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>

namespace pelnor {
namespace {

using namespace std::string_literals;

class SqlError : public std::runtime_error {
public:
    explicit SqlError(const std::string& message, int code = SQLITE_ERROR) : std::runtime_error(message), code(code) {}
    // Another program holds the database: it is in use, not damaged.
    bool busy() const { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
    int code;
};

// The schema, one step per version: step i takes user_version i to i + 1.
// A step is never changed once released; a new version appends a step.
constexpr std::string_view migrations[] = {
    // 0 -> 1: messages and files, each with its arrival time and sender.
    "CREATE TABLE messages("
    " id INTEGER PRIMARY KEY,"
    " text TEXT NOT NULL,"
    " arrived_ms INTEGER NOT NULL,"
    " sender TEXT NOT NULL);"
    "CREATE TABLE files("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL UNIQUE,"
    " path TEXT NOT NULL,"
    " size TEXT NOT NULL,"
    " speed TEXT NOT NULL,"
    " max_speed TEXT NOT NULL,"
    " arrived_ms INTEGER NOT NULL,"
    " sender TEXT NOT NULL);",
};
constexpr int schemaVersion = static_cast<int>(std::size(migrations));

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// One prepared statement; every value goes in through a bound parameter.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : m_db(db) {
        if (const int result = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                                                  SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
            result != SQLITE_OK)
            throw SqlError(sqlite3_errmsg(db), result);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text) {
        check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(m_statement, index, value));
        return *this;
    }
    // True while a row is there to read.
    bool step() {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) {
            const std::string message = sqlite3_errmsg(m_db);
            sqlite3_reset(m_statement);
            throw SqlError(message, result);
        }
        return false;
    }
    // Runs a statement that returns no rows, then makes it ready again.
    void run() {
        while (step()) {
        }
        reset();
    }
    void reset() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    std::string text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                     : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    void check(int result) const {
        if (result != SQLITE_OK) throw SqlError(sqlite3_errmsg(m_db), result);
    }
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

void execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (const int result = sqlite3_exec(db, sql, nullptr, nullptr, &error); result != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw SqlError(message, result);
    }
}

std::string singleText(sqlite3* db, std::string_view sql) {
    Statement statement(db, sql);
    return statement.step() ? statement.text(0) : std::string();
}

std::int64_t singleInteger(sqlite3* db, std::string_view sql) {
    Statement statement(db, sql);
    return statement.step() ? statement.integer(0) : 0;
}

void migrate(sqlite3* db) {
    const std::int64_t version = singleInteger(db, "PRAGMA user_version");
    if (version > schemaVersion) throw SqlError("written by a later version (schema " + std::to_string(version) + ")");
    for (std::int64_t step = version; step < schemaVersion; ++step) {
        execute(db, "BEGIN IMMEDIATE");
        try {
            execute(db, std::string(migrations[step]).c_str());
            execute(db, ("PRAGMA user_version = " + std::to_string(step + 1)).c_str());
            execute(db, "COMMIT");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

History readHistory(sqlite3* db) {
    History history;
    Statement messages(db, "SELECT text, arrived_ms, sender FROM messages ORDER BY id");
    while (messages.step()) history.messages.push_back({messages.text(0), messages.integer(1), messages.text(2)});
    Statement files(db, "SELECT name, path, size, speed, max_speed, arrived_ms, sender FROM files ORDER BY id");
    while (files.step()) {
        history.files.push_back({files.text(0),
                                 {files.text(1), files.text(2), files.text(3), files.text(4)},
                                 files.integer(5),
                                 files.text(6)});
    }
    return history;
}

// Opens the database, checks it, brings its schema up to date and reads it.
Database openDatabase(const std::filesystem::path& file, History& history) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) throw SqlError(raw ? sqlite3_errmsg(raw) : "out of memory", opened);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 1000);  // another program's lock, briefly
    if (singleText(db.get(), "PRAGMA journal_mode = WAL") != "wal") throw SqlError("cannot use a write-ahead log");
    // Each commit is on disk when it returns: a kill or a power cut loses only what was still queued.
    execute(db.get(), "PRAGMA synchronous = FULL");
    if (const std::string check = singleText(db.get(), "PRAGMA quick_check"); check != "ok")
        throw SqlError("damaged: " + check);
    migrate(db.get());
    history = readHistory(db.get());
    return db;
}

// The file and its journal files get a new name beside it; returns it.
std::filesystem::path moveAside(const std::filesystem::path& file) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path aside;
    for (int n = 0;; ++n) {
        aside = file;
        aside += ".unreadable-" + std::to_string(seconds) + (n ? "-" + std::to_string(n) : "");
        if (!std::filesystem::exists(aside)) break;
    }
    std::filesystem::rename(file, aside);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path journal = file, journalAside = aside;
        journal += suffix;
        journalAside += suffix;
        std::error_code ec;
        if (std::filesystem::exists(journal, ec)) std::filesystem::rename(journal, journalAside, ec);
    }
    return aside;
}

struct AddMessage {
    std::string text;
    std::int64_t arrivedMs;
    std::string sender;
};
struct StoreFile {
    std::string name;
    FileInfo info;
    std::int64_t arrivedMs;
    std::string sender;
};
struct ClearMessages {};
struct ClearFiles {};
struct RemoveFile {
    std::string name;
};
using Change = std::variant<AddMessage, StoreFile, ClearMessages, ClearFiles, RemoveFile>;

// The statements of the writing thread, prepared once.
struct Writer {
    explicit Writer(sqlite3* db)
        : begin(db, "BEGIN IMMEDIATE"),
          commit(db, "COMMIT"),
          addMessage(db, "INSERT INTO messages(text, arrived_ms, sender) VALUES(?1, ?2, ?3)"),
          storeFile(db,
                    "INSERT INTO files(name, path, size, speed, max_speed, arrived_ms, sender)"
                    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                    " ON CONFLICT(name) DO UPDATE SET path = excluded.path, size = excluded.size,"
                    " speed = excluded.speed, max_speed = excluded.max_speed,"
                    " arrived_ms = excluded.arrived_ms, sender = excluded.sender"),
          clearMessages(db, "DELETE FROM messages"),
          clearFiles(db, "DELETE FROM files"),
          removeFile(db, "DELETE FROM files WHERE name = ?1"),
          trimMessages(db,
                       "DELETE FROM messages WHERE id <= (SELECT id FROM messages ORDER BY id DESC LIMIT 1 OFFSET ?1)"),
          trimFiles(db, "DELETE FROM files WHERE id <= (SELECT id FROM files ORDER BY id DESC LIMIT 1 OFFSET ?1)") {}

    void apply(const Change& change) {
        if (const auto* message = std::get_if<AddMessage>(&change)) {
            addMessage.bind(1, message->text).bind(2, message->arrivedMs).bind(3, message->sender).run();
        } else if (const auto* file = std::get_if<StoreFile>(&change)) {
            storeFile.bind(1, file->name)
                .bind(2, file->info.path)
                .bind(3, file->info.size)
                .bind(4, file->info.speed)
                .bind(5, file->info.maxSpeed)
                .bind(6, file->arrivedMs)
                .bind(7, file->sender)
                .run();
        } else if (std::holds_alternative<ClearMessages>(change)) {
            clearMessages.run();
        } else if (std::holds_alternative<ClearFiles>(change)) {
            clearFiles.run();
        } else if (const auto* removal = std::get_if<RemoveFile>(&change)) {
            removeFile.bind(1, removal->name).run();
        }
    }

    Statement begin, commit, addMessage, storeFile, clearMessages, clearFiles, removeFile, trimMessages, trimFiles;
};

}  // namespace

struct HistoryStore::Impl {
    const Log& log;
    HistoryLimits limits;
    Database db;
    std::unique_ptr<Writer> writer;
    History restored;
    std::optional<std::filesystem::path> movedAside;

    std::mutex mutex;
    std::condition_variable changed;    // something queued, a flush asked, or the end
    std::condition_variable committed;  // `written` moved
    std::vector<Change> queue;
    std::uint64_t queued = 0;       // changes ever queued
    std::uint64_t written = 0;      // changes ever handled by the writing thread
    std::uint64_t flushTarget = 0;  // flush() waits until `written` reaches it
    bool stopping = false;
    bool failedBefore = false;  // a failed commit is logged once
    std::thread thread;

    Impl(const std::filesystem::path& file, const Log& log, HistoryLimits limits) : log(log), limits(limits) {
        open(file);
        if (db) thread = std::thread([this] { writeLoop(); });
    }

    void open(const std::filesystem::path& file) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::string failure;
        try {
            db = openDatabase(file, restored);
            writer = std::make_unique<Writer>(db.get());
            return;
        } catch (const SqlError& e) {
            failure = e.what();
            if (e.busy()) {
                closeAll();
                log.line("The history " + file.string() + " is in use by another program (" + failure +
                         "); nothing is kept this time");
                return;
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
        closeAll();
        if (!std::filesystem::exists(file, ec)) {
            log.line("Cannot open the history " + file.string() + ": " + failure + "; nothing is kept");
            return;
        }
        try {
            movedAside = moveAside(file);
            log.line("The history " + file.string() + " is unreadable (" + failure + "); moved to " +
                     movedAside->string() + ", starting a new one");
        } catch (const std::exception& moveFailure) {
            log.line("The history " + file.string() + " is unreadable (" + failure +
                     ") and cannot be moved aside: " + moveFailure.what() + "; nothing is kept");
            return;
        }
        try {
            History none;
            db = openDatabase(file, none);
            writer = std::make_unique<Writer>(db.get());
        } catch (const std::exception& e) {
            closeAll();
            log.line("Cannot create the history " + file.string() + ": " + e.what() + "; nothing is kept");
        }
    }

    void closeAll() {
        writer.reset();
        db.reset();
        restored = {};
    }

    void enqueue(Change change) {
        if (!db) return;
        bool first = false;
        {
            const std::lock_guard lock(mutex);
            first = queue.empty();
            queue.push_back(std::move(change));
            ++queued;
        }
        // Only the first change of a batch wakes the writer; it gathers the rest itself.
        if (first) changed.notify_one();
    }

    void writeLoop() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            // Gather a batch: one commit for everything that arrives meanwhile.
            changed.wait_for(lock, limits.commitInterval, [this] { return stopping || written < flushTarget; });
            std::vector<Change> batch = std::move(queue);
            queue.clear();
            const bool last = stopping;
            lock.unlock();
            write(batch);
            lock.lock();
            written += batch.size();
            committed.notify_all();
            if (last && queue.empty()) return;
        }
    }

    void write(const std::vector<Change>& batch) {
        if (batch.empty()) return;
        try {
            writer->begin.run();
            try {
                for (const Change& change : batch) writer->apply(change);
                writer->trimMessages.bind(1, static_cast<std::int64_t>(limits.messages)).run();
                writer->trimFiles.bind(1, static_cast<std::int64_t>(limits.files)).run();
                writer->commit.run();
            } catch (...) {
                sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            failedBefore = false;
        } catch (const std::exception& e) {
            if (!failedBefore) log.line("Cannot write the history: "s + e.what());
            failedBefore = true;
        }
    }

    void flush() {
        std::unique_lock lock(mutex);
        if (!thread.joinable()) return;
        const std::uint64_t target = queued;
        flushTarget = std::max(flushTarget, target);
        changed.notify_one();
        committed.wait(lock, [&] { return written >= target; });
    }

    ~Impl() {
        if (thread.joinable()) {
            {
                const std::lock_guard lock(mutex);
                stopping = true;
            }
            changed.notify_one();
            thread.join();
        }
        writer.reset();
    }
};

HistoryStore::HistoryStore(std::filesystem::path file, const Log& log, HistoryLimits limits)
    : m(std::make_unique<Impl>(file, log, limits)) {}

HistoryStore::~HistoryStore() = default;

History HistoryStore::takeRestored() { return std::exchange(m->restored, {}); }
const std::optional<std::filesystem::path>& HistoryStore::movedAside() const { return m->movedAside; }
bool HistoryStore::keeping() const { return m->db != nullptr; }

void HistoryStore::addMessage(const std::string& text, std::int64_t arrivedMs, const std::string& sender) {
    m->enqueue(AddMessage{text, arrivedMs, sender});
}

void HistoryStore::storeFile(const std::string& name, const FileInfo& info, std::int64_t arrivedMs,
                             const std::string& sender) {
    m->enqueue(StoreFile{name, info, arrivedMs, sender});
}

void HistoryStore::clearMessages() { m->enqueue(ClearMessages{}); }
void HistoryStore::clearFiles() { m->enqueue(ClearFiles{}); }
void HistoryStore::removeFile(const std::string& name) { m->enqueue(RemoveFile{name}); }
void HistoryStore::flush() { m->flush(); }

}  // namespace pelnor
