/*
 * Keeps the history in an SQLite database. Opening checks the file, brings the schema up to date
 * and trims it to the limits; a file that cannot be read is moved aside and replaced. Callers on
 * any thread queue changes, and one writing thread takes everything queued as a batch and writes
 * it in a single transaction that ends with a trim. A second, read-only connection serves the
 * restored rows, the tables and whole texts. The queue, its counters, the bytes held and the
 * report callback are shared under one mutex, and each batch that holds a text is reported through
 * onWritten.
 */
#include "history/history_store.hpp"

#include "files/path_text.hpp"
#include "text/utf8_start.hpp"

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
    // A message-only error carries SQLITE_ERROR.
    explicit SqlError(const std::string& message, int code = SQLITE_ERROR) : std::runtime_error(message), code(code) {}
    // Another program holds the database: it is in use, not damaged.
    bool busy() const { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
    // Extended result codes are switched on, so busy() compares only the low byte; for example,
    // SQLITE_BUSY_SNAPSHOT counts as SQLITE_BUSY.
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
    // 1 -> 2: a text's start (what the window shows, at most 512 characters)
    // apart from its rest, and its length, so that a start reads only the
    // starts. Only the newest 10,000 texts within 64 MiB are carried over.
    "ALTER TABLE messages RENAME TO messages_1;"
    "CREATE TABLE messages("
    " id INTEGER PRIMARY KEY,"
    " arrived_ms INTEGER NOT NULL,"
    " sender TEXT NOT NULL,"
    " bytes INTEGER NOT NULL,"
    " preview TEXT NOT NULL,"
    " rest TEXT NOT NULL);"
    "INSERT INTO messages(id, arrived_ms, sender, bytes, preview, rest)"
    " SELECT id, arrived_ms, sender, length(CAST(text AS BLOB)), substr(text, 1, 512), substr(text, 513)"
    " FROM messages_1 WHERE id > coalesce((SELECT max(id) FROM"
    " (SELECT id, row_number() OVER newest AS n, sum(length(CAST(text AS BLOB))) OVER newest AS newer"
    " FROM messages_1 WINDOW newest AS (ORDER BY id DESC))"
    " WHERE n > 10000 OR newer > 67108864), 0);"
    "DROP TABLE messages_1;",
    // 2 -> 3: the paired phones, each by its key's hash, never the key.
    "CREATE TABLE paired_phones("
    " key_hash TEXT PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " last_address TEXT NOT NULL,"
    " last_seen_ms INTEGER NOT NULL,"
    " paired_ms INTEGER NOT NULL);",
    // 3 -> 4: the addresses whose sends are always accepted without pairing.
    "CREATE TABLE accepted_senders("
    " address TEXT PRIMARY KEY,"
    " accepted_ms INTEGER NOT NULL);",
    // 4 -> 5: the items shared with the paired phones, in the order they
    // were shared (rowid): a file by its path, a text whole.
    "CREATE TABLE shared_items("
    " id TEXT PRIMARY KEY,"
    " kind TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " path TEXT NOT NULL,"
    " text TEXT NOT NULL,"
    " size INTEGER NOT NULL,"
    " modified_ns INTEGER NOT NULL,"
    " shared_ms INTEGER NOT NULL,"
    " fetches INTEGER NOT NULL);",
};
// The number of steps, five, is the current user_version; a file at 3 runs steps 3 and 4.
constexpr int schemaVersion = static_cast<int>(std::size(migrations));

// sqlite3_close_v2 does not fail on statements still open; it finishes closing once they are
// finalized.
struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// One prepared statement; every value goes in through a bound parameter.
class Statement {
public:
    // SQLITE_PREPARE_PERSISTENT is given because the Writer's statements are kept and run again
    // and again. On failure the constructor throws, so the destructor never sees a half-made
    // statement.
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
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view only has to last through this
        // call. Returning *this lets the binds chain.
        check(sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        check(sqlite3_bind_int64(m_statement, index, value));
        return *this;
    }
    // True while a row is there to read.
    bool step() {
        // On an error the message is copied first, and the statement is reset before the throw so
        // it can run again.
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
        // Rows are stepped past and dropped; the reset that follows also clears the bindings, so
        // an unbound parameter reads as NULL on the next run.
        while (step()) {
        }
        reset();
    }
    void reset() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    std::string text(int column) const {
        // The column's length is taken after its text, and a NUL inside the text is kept; a NULL
        // column gives an empty string.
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

// sqlite3_exec runs every statement in the text, separated by ';', which each multi-statement
// migration step needs. Its own message is preferred over sqlite3_errmsg and then freed.
void execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (const int result = sqlite3_exec(db, sql, nullptr, nullptr, &error); result != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw SqlError(message, result);
    }
}

// The first column of the first row; a statement that returns no row gives an empty string here
// and 0 below.
std::string singleText(sqlite3* db, std::string_view sql) {
    Statement statement(db, sql);
    return statement.step() ? statement.text(0) : std::string();
}

std::int64_t singleInteger(sqlite3* db, std::string_view sql) {
    Statement statement(db, sql);
    return statement.step() ? statement.integer(0) : 0;
}

// Each step runs in its own IMMEDIATE transaction together with its user_version bump, so a step
// that is cut short leaves the version at the last step that completed. A newer version throws an
// SqlError that is not busy.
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
            // The result of the rollback is not checked; the original error is the one rethrown.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

// Deletes the oldest texts beyond `limits.messages` or `limits.messageBytes`
// in all, and the oldest files beyond `limits.files`.
constexpr std::string_view trimMessagesSql =
    "DELETE FROM messages WHERE id <= (SELECT max(id) FROM"
    " (SELECT id, row_number() OVER newest AS n, sum(bytes) OVER newest AS newer"
    " FROM messages WINDOW newest AS (ORDER BY id DESC))"
    " WHERE n > ?1 OR newer > ?2)";
// With a limit of 3 and ids 1 to 5, OFFSET 3 picks id 2, so 1 and 2 go. With 3 rows or fewer the
// subquery is NULL and nothing is deleted.
constexpr std::string_view trimFilesSql =
    "DELETE FROM files WHERE id <= (SELECT id FROM files ORDER BY id DESC LIMIT 1 OFFSET ?1)";

// The messages statement numbers texts newest first and sums their `bytes` (each whole text's
// length). For example, with a limit of 2 texts, ids 12, 11 and 10 get n = 1, 2, 3; the largest id
// over either limit is 10, so 10 and everything older go.
void trim(Statement& messages, Statement& files, const HistoryLimits& limits) {
    messages.bind(1, static_cast<std::int64_t>(limits.messages))
        .bind(2, static_cast<std::int64_t>(limits.messageBytes))
        .run();
    files.bind(1, static_cast<std::int64_t>(limits.files)).run();
}

// Opens the database, checks it, brings its schema up to date and within
// the limits. Space freed beyond what the texts may hold (after a migration
// that left old texts behind) goes back to the file system.
Database openDatabase(const std::filesystem::path& file, const HistoryLimits& limits) {
    // A handle can come back even when the open fails, so it is owned before the check and closed
    // either way.
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(utf8Text(file).c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) throw SqlError(raw ? sqlite3_errmsg(raw) : "out of memory", opened);
    // busy() relies on extended codes being switched on.
    sqlite3_extended_result_codes(db.get(), 1);
    // The 1000 ms wait lets a lock held for a moment by another program pass; a longer one ends as
    // busy.
    sqlite3_busy_timeout(db.get(), 1000);  // another program's lock, briefly
    if (singleText(db.get(), "PRAGMA journal_mode = WAL") != "wal") throw SqlError("cannot use a write-ahead log");
    // Each commit is on disk when it returns: a kill or a power cut loses only what was not yet committed.
    execute(db.get(), "PRAGMA synchronous = FULL");
    // The check's first finding names the damage; a badly damaged file has
    // thousands, which the log line leaves out.
    if (const std::string check = singleText(db.get(), "PRAGMA quick_check"); check != "ok")
        throw SqlError("damaged: " + check.substr(0, check.find('\n', check.find('\n') + 1)));
    // The schema is brought up to date before the trim, whose statements name the latest tables.
    migrate(db.get());
    {
        Statement trimMessages(db.get(), trimMessagesSql), trimFiles(db.get(), trimFilesSql);
        execute(db.get(), "BEGIN IMMEDIATE");
        try {
            trim(trimMessages, trimFiles, limits);
            execute(db.get(), "COMMIT");
        } catch (...) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    // Free pages times the page size: for example, 5000 pages of 4096 bytes free 20,480,000 bytes,
    // which is vacuumed back when that exceeds limits.messageBytes.
    const std::int64_t freeBytes =
        singleInteger(db.get(), "PRAGMA freelist_count") * singleInteger(db.get(), "PRAGMA page_size");
    if (freeBytes > static_cast<std::int64_t>(limits.messageBytes)) execute(db.get(), "VACUUM");
    return db;
}

// A second connection that only reads: the restored rows and whole texts,
// on the caller's thread, beside the writing thread's commits.
Database openReader(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(utf8Text(file).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) throw SqlError(raw ? sqlite3_errmsg(raw) : "out of memory", opened);
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 1000);
    return db;
}

// Phones come in the order they were paired; the key hashes are whatever was stored.
std::vector<PairedPhone> readPairedPhones(sqlite3* db) {
    std::vector<PairedPhone> phones;
    Statement statement(db,
                        "SELECT key_hash, name, last_address, last_seen_ms, paired_ms FROM paired_phones"
                        " ORDER BY paired_ms");
    while (statement.step())
        phones.push_back(
            {statement.text(0), statement.text(1), statement.text(2), statement.integer(3), statement.integer(4)});
    return phones;
}

// Rows come in rowid order, which is the order they were shared. A kind other than "text" reads as
// a file.
std::vector<SharedItem> readSharedItems(sqlite3* db) {
    std::vector<SharedItem> items;
    Statement statement(db,
                        "SELECT id, kind, name, path, text, size, modified_ns, shared_ms, fetches FROM shared_items"
                        " ORDER BY rowid");
    while (statement.step()) {
        items.push_back({.id = statement.text(0),
                         .kind = statement.text(1) == "text" ? SharedItem::Kind::Text : SharedItem::Kind::File,
                         .name = statement.text(2),
                         .path = statement.text(3),
                         .text = statement.text(4),
                         .size = static_cast<std::uint64_t>(statement.integer(5)),
                         .modifiedNs = statement.integer(6),
                         .sharedMs = statement.integer(7),
                         .fetches = static_cast<std::uint64_t>(statement.integer(8))});
    }
    return items;
}

// Senders come in the order they were accepted.
std::vector<AcceptedSender> readAcceptedSenders(sqlite3* db) {
    std::vector<AcceptedSender> senders;
    Statement statement(db, "SELECT address, accepted_ms FROM accepted_senders ORDER BY accepted_ms");
    while (statement.step()) senders.push_back({statement.text(0), statement.integer(1)});
    return senders;
}

// The bounds keep the restore to the rows that were there at opening, even when the writer has
// committed more since. A text comes with its preview and whole length only; messageText reads the
// rest.
History readHistory(sqlite3* db, std::int64_t messagesUpTo, std::int64_t filesUpTo) {
    History history;
    Statement messages(db, "SELECT id, preview, bytes, arrived_ms, sender FROM messages WHERE id <= ?1 ORDER BY id");
    messages.bind(1, messagesUpTo);
    while (messages.step()) {
        history.messages.push_back(
            {messages.integer(0), messages.text(1), messages.integer(2), messages.integer(3), messages.text(4)});
    }
    Statement files(db,
                    "SELECT name, path, size, speed, max_speed, arrived_ms, sender FROM files WHERE id <= ?1"
                    " ORDER BY id");
    files.bind(1, filesUpTo);
    while (files.step()) {
        history.files.push_back({files.text(0),
                                 {files.text(1), files.text(2), files.text(3), files.text(4)},
                                 files.integer(5),
                                 files.text(6)});
    }
    return history;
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
    // This throwing overload lets open() report a failed move; the journal renames below ignore
    // their errors.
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

// A queued text: its id is 0 until enqueue assigns one.
struct AddMessage {
    std::int64_t id;
    std::string preview;
    std::string rest;    // what follows the preview, as much as is kept
    // The whole text's length can exceed held() when the text was cut; the trim limits count this
    // value.
    std::int64_t bytes;  // the whole text's length
    std::int64_t arrivedMs;
    std::string sender;

    // The bytes held in memory for this text, added to heldBytes when it is queued and taken off
    // once its batch is written.
    std::size_t held() const { return preview.size() + rest.size(); }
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
struct ForgetPhone {
    std::string keyHash;
};
struct ForgetSender {
    std::string address;
};
struct UnshareItem {
    std::string id;
};
struct UnshareAll {};
using Change = std::variant<AddMessage, StoreFile, ClearMessages, ClearFiles, RemoveFile, PairedPhone, ForgetPhone,
                            AcceptedSender, ForgetSender, SharedItem, UnshareItem, UnshareAll>;

// The statements of the writing thread, prepared once.
struct Writer {
    // Every statement of the writer is prepared once. The upserts keep what the update leaves out.
    // A file received again under the same name keeps its id, and with it its place in the trim
    // order. A phone keeps paired_ms. A shared item updates only size, modified_ns and fetches.
    explicit Writer(sqlite3* db)
        : begin(db, "BEGIN IMMEDIATE"),
          commit(db, "COMMIT"),
          addMessage(db,
                     "INSERT INTO messages(id, arrived_ms, sender, bytes, preview, rest)"
                     " VALUES(?1, ?2, ?3, ?4, ?5, ?6)"),
          storeFile(db,
                    "INSERT INTO files(name, path, size, speed, max_speed, arrived_ms, sender)"
                    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                    " ON CONFLICT(name) DO UPDATE SET path = excluded.path, size = excluded.size,"
                    " speed = excluded.speed, max_speed = excluded.max_speed,"
                    " arrived_ms = excluded.arrived_ms, sender = excluded.sender"),
          clearMessages(db, "DELETE FROM messages"),
          clearFiles(db, "DELETE FROM files"),
          removeFile(db, "DELETE FROM files WHERE name = ?1"),
          keepPhone(db,
                    "INSERT INTO paired_phones(key_hash, name, last_address, last_seen_ms, paired_ms)"
                    " VALUES(?1, ?2, ?3, ?4, ?5)"
                    " ON CONFLICT(key_hash) DO UPDATE SET name = excluded.name,"
                    " last_address = excluded.last_address, last_seen_ms = excluded.last_seen_ms"),
          forgetPhone(db, "DELETE FROM paired_phones WHERE key_hash = ?1"),
          keepSender(db,
                     "INSERT INTO accepted_senders(address, accepted_ms) VALUES(?1, ?2)"
                     " ON CONFLICT(address) DO UPDATE SET accepted_ms = excluded.accepted_ms"),
          forgetSender(db, "DELETE FROM accepted_senders WHERE address = ?1"),
          keepShared(db,
                     "INSERT INTO shared_items(id, kind, name, path, text, size, modified_ns, shared_ms, fetches)"
                     " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
                     " ON CONFLICT(id) DO UPDATE SET size = excluded.size, modified_ns = excluded.modified_ns,"
                     " fetches = excluded.fetches"),
          unshare(db, "DELETE FROM shared_items WHERE id = ?1"),
          unshareAll(db, "DELETE FROM shared_items"),
          trimMessages(db, trimMessagesSql),
          trimFiles(db, trimFilesSql) {}

    // Every alternative of Change has its own branch, and run() resets each statement for the next
    // change.
    void apply(const Change& change) {
        if (const auto* message = std::get_if<AddMessage>(&change)) {
            // The id is written explicitly, so the row's id matches the one enqueue handed back.
            addMessage.bind(1, message->id)
                .bind(2, message->arrivedMs)
                .bind(3, message->sender)
                .bind(4, message->bytes)
                .bind(5, message->preview)
                .bind(6, message->rest)
                .run();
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
        } else if (const auto* phone = std::get_if<PairedPhone>(&change)) {
            keepPhone.bind(1, phone->keyHash)
                .bind(2, phone->name)
                .bind(3, phone->lastAddress)
                .bind(4, phone->lastSeenMs)
                .bind(5, phone->pairedMs)
                .run();
        } else if (const auto* forgotten = std::get_if<ForgetPhone>(&change)) {
            forgetPhone.bind(1, forgotten->keyHash).run();
        } else if (const auto* sender = std::get_if<AcceptedSender>(&change)) {
            keepSender.bind(1, sender->address).bind(2, sender->acceptedMs).run();
        } else if (const auto* gone = std::get_if<ForgetSender>(&change)) {
            forgetSender.bind(1, gone->address).run();
        } else if (const auto* item = std::get_if<SharedItem>(&change)) {
            // Kind is stored as "text" or "file", which readSharedItems reads back.
            keepShared.bind(1, item->id)
                .bind(2, item->kind == SharedItem::Kind::Text ? "text" : "file")
                .bind(3, item->name)
                .bind(4, item->path)
                .bind(5, item->text)
                .bind(6, static_cast<std::int64_t>(item->size))
                .bind(7, item->modifiedNs)
                .bind(8, item->sharedMs)
                .bind(9, static_cast<std::int64_t>(item->fetches))
                .run();
        } else if (const auto* unshared = std::get_if<UnshareItem>(&change)) {
            unshare.bind(1, unshared->id).run();
        } else if (std::holds_alternative<UnshareAll>(change)) {
            unshareAll.run();
        }
    }

    Statement begin, commit, addMessage, storeFile, clearMessages, clearFiles, removeFile, keepPhone, forgetPhone,
        keepSender, forgetSender, keepShared, unshare, unshareAll, trimMessages, trimFiles;
};

}  // namespace

// State shared between the callers' threads and the writing thread. Fields below `mutex` are
// guarded by it, and the reading connection has a mutex of its own.
struct HistoryStore::Impl {
    // Held by reference, so the Log must outlive the store.
    const Log& log;
    HistoryLimits limits;
    Database db;
    std::unique_ptr<Writer> writer;
    // Set only when an unreadable file was renamed and a new one started.
    std::optional<std::filesystem::path> movedAside;

    // The reading connection: takeRestored and messageText, any thread.
    std::mutex readMutex;
    Database reader;
    // The highest ids at opening; takeRestored reads no row above them.
    std::int64_t restoreMessagesUpTo = 0;  // the rows there at opening
    std::int64_t restoreFilesUpTo = 0;
    // Makes takeRestored answer only once.
    bool restored = false;

    mutable std::mutex mutex;
    std::condition_variable changed;    // something queued, or the end
    std::condition_variable committed;  // `written` moved
    std::vector<Change> queue;
    // flush() waits until `written` reaches the value `queued` had when it was called; failed
    // changes count as written too.
    std::uint64_t queued = 0;   // changes ever queued
    std::uint64_t written = 0;  // changes ever handled by the writing thread
    // Ids continue after the highest restored one, so no new text reuses a restored id.
    std::int64_t nextMessageId = 1;
    std::int64_t writtenMessageId = 0;  // texts up to this id are handled (committed or lost)
    // Compared with limits.queueBytes by hasRoomFor.
    std::size_t heldBytes = 0;          // texts queued or being written
    // Runs on the writing thread with `mutex` held, so it must not call a method of the store that
    // takes `mutex`.
    std::function<void(Written)> told;
    bool stopping = false;
    // Only the writing thread touches this, so it needs no lock.
    bool failedBefore = false;  // a failed commit is logged once
    // Started only when a database is open; without one every change is dropped at enqueue.
    std::thread thread;

    // open() logs its failures rather than throwing them; it leaves `db` empty when nothing can be
    // kept.
    Impl(const std::filesystem::path& file, const Log& log, HistoryLimits limits) : log(log), limits(limits) {
        open(file);
        if (db) thread = std::thread([this] { writeLoop(); });
    }

    // The database, its writer, the reading connection and where the rows
    // there at opening end.
    void use(const std::filesystem::path& file, Database opened) {
        // If anything here throws, including openReader, open() catches it and closeAll undoes the
        // partial state.
        db = std::move(opened);
        writer = std::make_unique<Writer>(db.get());
        restoreMessagesUpTo = singleInteger(db.get(), "SELECT coalesce(max(id), 0) FROM messages");
        restoreFilesUpTo = singleInteger(db.get(), "SELECT coalesce(max(id), 0) FROM files");
        nextMessageId = restoreMessagesUpTo + 1;
        // Restored texts count as written, so messageText does not flush for them.
        writtenMessageId = restoreMessagesUpTo;
        reader = openReader(file);
    }

    // A database in use by another program is left alone. When the failure leaves no file behind,
    // nothing is kept. Otherwise the file is moved aside and a new one is tried once.
    void open(const std::filesystem::path& file) {
        std::error_code ec;
        // An error here is ignored; a missing directory shows up as the open failure.
        std::filesystem::create_directories(file.parent_path(), ec);
        std::string failure;
        try {
            use(file, openDatabase(file, limits));
            return;
        } catch (const SqlError& e) {
            failure = e.what();
            if (e.busy()) {
                closeAll();
                log.line("The history " + utf8Text(file) + " is in use by another program (" + failure +
                         "); nothing is kept this time");
                return;
            }
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // No connection stays on the file while it is renamed.
        closeAll();
        if (!std::filesystem::exists(file, ec)) {
            log.line("Cannot open the history " + utf8Text(file) + ": " + failure + "; nothing is kept");
            return;
        }
        try {
            movedAside = moveAside(file);
            log.line("The history " + utf8Text(file) + " is unreadable (" + failure + "); moved to " +
                     utf8Text(*movedAside) + ", starting a new one");
        } catch (const std::exception& moveFailure) {
            log.line("The history " + utf8Text(file) + " is unreadable (" + failure +
                     ") and cannot be moved aside: " + moveFailure.what() + "; nothing is kept");
            return;
        }
        try {
            use(file, openDatabase(file, limits));
        } catch (const std::exception& e) {
            closeAll();
            log.line("Cannot create the history " + utf8Text(file) + ": " + e.what() + "; nothing is kept");
        }
    }

    // The reader is closed first, then the writer's statements are finalized, then the database is
    // closed. Clearing the bounds and ids makes keeping() false and restarts the numbering.
    void closeAll() {
        reader.reset();
        writer.reset();
        db.reset();
        restoreMessagesUpTo = restoreFilesUpTo = 0;
        nextMessageId = 1;
        writtenMessageId = 0;
    }

    // Returns the id given to a text, else 0.
    std::int64_t enqueue(Change change) {
        // Without a database nothing is queued, and a text gets id 0.
        if (!db) return 0;
        bool first = false;
        std::int64_t id = 0;
        {
            const std::lock_guard lock(mutex);
            // Only a change into an empty queue notifies. While the writer is busy with a batch
            // the notification is not needed, because its wait tests the predicate before
            // sleeping.
            first = queue.empty();
            if (auto* message = std::get_if<AddMessage>(&change)) {
                // Ids are given under the mutex in queue order, so a batch's last text has its
                // highest id, as writeLoop relies on.
                id = message->id = nextMessageId++;
                heldBytes += message->held();
            }
            queue.push_back(std::move(change));
            ++queued;
        }
        // Only the first change of a batch wakes the writer; it takes the rest itself.
        if (first) changed.notify_one();
        return id;
    }

    // Returns the text's id, 0 when nothing is kept.
    std::int64_t addMessage(std::string_view text, std::int64_t arrivedMs, const std::string& sender) {
        if (!db) return 0;
        // Only the start of `text` that utf8Start gives for limits.textBytes is kept; its first
        // textPreviewBytes part is the preview and the remainder is `rest`.
        const std::string_view kept = utf8Start(text, limits.textBytes);
        const std::string_view preview = utf8Start(kept, textPreviewBytes);
        return enqueue(AddMessage{0, std::string(preview), std::string(kept.substr(preview.size())),
                                  static_cast<std::int64_t>(text.size()), arrivedMs, sender});
    }

    // An empty queue always has room, so a text larger than queueBytes still goes in alone. A text
    // counts at most textBytes, since no more of it is held. For example, with 7 MiB held, a
    // queueBytes of 8 MiB and a textBytes of 1 MiB, a 2 MiB text counts 1 MiB and fits.
    bool hasRoomFor(std::size_t bytes) const {
        const std::lock_guard lock(mutex);
        return heldBytes == 0 || heldBytes + std::min(bytes, limits.textBytes) <= limits.queueBytes;
    }

    // The loop returns only when stopping with an empty queue, so the destructor's join waits for
    // everything queued to be written.
    void writeLoop() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) return;  // stopping, and everything is written
            // A batch: everything that queued while the last one was being written.
            std::vector<Change> batch = std::move(queue);
            queue.clear();
            // The lock is released while writing, so enqueue and hasRoomFor do not wait on the
            // disk.
            lock.unlock();
            const bool ok = write(batch);
            const std::size_t handled = batch.size();
            std::int64_t upTo = 0;
            std::size_t freed = 0;
            for (const Change& change : batch) {
                if (const auto* message = std::get_if<AddMessage>(&change)) {
                    // The last text's id is the batch's highest.
                    upTo = message->id;
                    freed += message->held();
                }
            }
            // The texts' memory is released before heldBytes drops, so no new room is announced
            // while it is still held.
            batch = {};  // the texts' memory goes before room is announced
            lock.lock();
            written += handled;
            heldBytes -= freed;
            if (upTo) {
                writtenMessageId = upTo;
                // A batch is reported only when it holds a text. ok false means the whole batch
                // was rolled back; its texts are lost, yet they count as handled.
                if (told) told({upTo, ok});
            }
            // This wakes flush() callers, who compare `written` with their target.
            committed.notify_all();
        }
    }

    // True when the batch is committed.
    bool write(const std::vector<Change>& batch) {
        // Each batch, together with its trim, is one transaction: any change that throws rolls
        // back every change in the batch.
        try {
            writer->begin.run();
            try {
                for (const Change& change : batch) writer->apply(change);
                trim(writer->trimMessages, writer->trimFiles, limits);
                writer->commit.run();
            } catch (...) {
                // Rolls back, then rethrows to the outer catch for logging.
                sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            failedBefore = false;
            return true;
        } catch (const std::exception& e) {
            // Only the first failure after a success is logged, which keeps a failing disk from
            // filling the log.
            if (!failedBefore) log.line("Cannot write the history: "s + e.what());
            failedBefore = true;
            return false;
        }
    }

    // This blocks. It returns at once when there is no writing thread, and it waits only for
    // changes queued before the call.
    void flush() {
        std::unique_lock lock(mutex);
        if (!thread.joinable()) return;
        const std::uint64_t target = queued;
        committed.wait(lock, [&] { return written >= target; });
    }

    void onWritten(std::function<void(Written)> callback) {
        const std::lock_guard lock(mutex);
        told = std::move(callback);
    }

    // Restored rows are taken only once; later calls, and calls after a failed read, give an empty
    // History. The three tables are read whole as committed now, so they include changes written
    // since opening.
    History takeRestored() {
        const std::lock_guard lock(readMutex);
        if (!reader || restored) return {};
        restored = true;
        try {
            History history = readHistory(reader.get(), restoreMessagesUpTo, restoreFilesUpTo);
            history.pairedPhones = readPairedPhones(reader.get());
            history.sharedItems = readSharedItems(reader.get());
            history.acceptedSenders = readAcceptedSenders(reader.get());
            return history;
        } catch (const std::exception& e) {
            log.line("Cannot read the history: "s + e.what());
            return {};
        }
    }

    // Answers from committed rows only; changes still queued are not seen.
    std::vector<PairedPhone> pairedPhones() {
        if (!db) return {};
        const std::lock_guard lock(readMutex);
        try {
            return readPairedPhones(reader.get());
        } catch (const std::exception& e) {
            log.line("Cannot read the history: "s + e.what());
            return {};
        }
    }

    std::vector<SharedItem> sharedItems() {
        if (!db) return {};
        const std::lock_guard lock(readMutex);
        try {
            return readSharedItems(reader.get());
        } catch (const std::exception& e) {
            log.line("Cannot read the history: "s + e.what());
            return {};
        }
    }

    std::vector<AcceptedSender> acceptedSenders() {
        if (!db) return {};
        const std::lock_guard lock(readMutex);
        try {
            return readAcceptedSenders(reader.get());
        } catch (const std::exception& e) {
            log.line("Cannot read the history: "s + e.what());
            return {};
        }
    }

    // A text still queued or being written is flushed first, so its row is committed before the
    // read. The answer is the kept part, preview followed by rest; a text trimmed away or lost in
    // a failed batch gives none.
    std::optional<std::string> messageText(std::int64_t id) {
        if (!db || id <= 0) return std::nullopt;
        bool queuedStill = false;
        {
            const std::lock_guard lock(mutex);
            queuedStill = id > writtenMessageId;
        }
        if (queuedStill) flush();
        const std::lock_guard lock(readMutex);
        try {
            Statement statement(reader.get(), "SELECT preview, rest FROM messages WHERE id = ?1");
            statement.bind(1, id);
            if (!statement.step()) return std::nullopt;
            return statement.text(0) + statement.text(1);
        } catch (const std::exception& e) {
            log.line("Cannot read the history: "s + e.what());
            return std::nullopt;
        }
    }

    // Setting `stopping` lets the writer finish the queue before it returns; the reader is closed
    // after the join and before `db`.
    ~Impl() {
        if (thread.joinable()) {
            {
                const std::lock_guard lock(mutex);
                stopping = true;
            }
            changed.notify_one();
            thread.join();
        }
        reader.reset();
        writer.reset();
    }
};

// Opening runs in the constructor and logs its failures; keeping() tells whether anything is
// stored.
HistoryStore::HistoryStore(std::filesystem::path file, const Log& log, HistoryLimits limits)
    : m(std::make_unique<Impl>(file, log, limits)) {}

HistoryStore::~HistoryStore() = default;

History HistoryStore::takeRestored() { return m->takeRestored(); }
const std::optional<std::filesystem::path>& HistoryStore::movedAside() const { return m->movedAside; }
// True only while a database is open, which is also when the writing thread runs.
bool HistoryStore::keeping() const { return m->db != nullptr; }

std::int64_t HistoryStore::addMessage(std::string_view text, std::int64_t arrivedMs, const std::string& sender) {
    return m->addMessage(text, arrivedMs, sender);
}

void HistoryStore::storeFile(const std::string& name, const FileInfo& info, std::int64_t arrivedMs,
                             const std::string& sender) {
    m->enqueue(StoreFile{name, info, arrivedMs, sender});
}

void HistoryStore::clearMessages() { m->enqueue(ClearMessages{}); }
void HistoryStore::clearFiles() { m->enqueue(ClearFiles{}); }
void HistoryStore::removeFile(const std::string& name) { m->enqueue(RemoveFile{name}); }
bool HistoryStore::hasRoomFor(std::size_t bytes) const { return m->hasRoomFor(bytes); }
void HistoryStore::onWritten(std::function<void(Written)> told) { m->onWritten(std::move(told)); }
std::optional<std::string> HistoryStore::messageText(std::int64_t id) { return m->messageText(id); }
std::vector<PairedPhone> HistoryStore::pairedPhones() { return m->pairedPhones(); }
// An upsert by key hash: a phone paired again keeps its first paired_ms.
void HistoryStore::keepPairedPhone(const PairedPhone& phone) { m->enqueue(phone); }
void HistoryStore::forgetPairedPhone(const std::string& keyHash) { m->enqueue(ForgetPhone{keyHash}); }
std::vector<AcceptedSender> HistoryStore::acceptedSenders() { return m->acceptedSenders(); }
void HistoryStore::keepAcceptedSender(const AcceptedSender& sender) { m->enqueue(sender); }
void HistoryStore::forgetAcceptedSender(const std::string& address) { m->enqueue(ForgetSender{address}); }
std::vector<SharedItem> HistoryStore::sharedItems() { return m->sharedItems(); }
// An item already stored changes only its size, modified time and fetch count.
void HistoryStore::keepSharedItem(const SharedItem& item) { m->enqueue(item); }
void HistoryStore::unshareItem(const std::string& id) { m->enqueue(UnshareItem{id}); }
void HistoryStore::unshareAll() { m->enqueue(UnshareAll{}); }
// Blocks the caller until every change queued before the call has been written or has failed.
void HistoryStore::flush() { m->flush(); }

}  // namespace pelnor
