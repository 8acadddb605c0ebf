#pragma once
// The history: received texts and files kept across restarts in one SQLite
// database (WAL journal, schema version in `PRAGMA user_version`).
//
// Reading happens once, when the store is made, before anything is written;
// the owner takes what was read (takeRestored) to show it.
// Every change after that is queued and written by the store's own thread,
// in one transaction per batch, at most `commitInterval` after it was
// queued; a caller never waits for the disk. A kill loses at most what was
// still queued; the journal keeps the file whole.
//
// The store never throws and never stops the program: a database that
// cannot be opened or read is moved aside and a fresh one made; one that
// another program holds locked is left alone; in either case when no
// database is usable, the store keeps nothing and says so once in the log.

#include "log.hpp"
#include "state_update.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pelnor {

struct StoredMessage {
    std::string text;
    std::int64_t arrivedMs = 0;  // milliseconds since the Unix epoch
    std::string sender;          // the sending address, empty when unknown

    bool operator==(const StoredMessage&) const = default;
};

struct StoredFile {
    std::string name;
    FileInfo info;
    std::int64_t arrivedMs = 0;
    std::string sender;

    bool operator==(const StoredFile&) const = default;
};

// Oldest first, as the window lists them.
struct History {
    std::vector<StoredMessage> messages;
    std::vector<StoredFile> files;
};

struct HistoryLimits {
    std::size_t messages = 10'000;  // the newest are kept
    std::size_t files = 10'000;
    std::chrono::milliseconds commitInterval{250};  // longest a queued change waits
};

// $XDG_DATA_HOME/pelnor/history.sqlite3; $HOME/.local/share when unset.
std::filesystem::path defaultHistoryFile();

class HistoryStore {
public:
    // Opens (or creates) the database and reads what it holds.
    HistoryStore(std::filesystem::path file, const Log& log, HistoryLimits limits = {});
    // Writes what is queued, then closes.
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // What the database held when it was opened, handed over: the store
    // keeps no copy, and a second call finds nothing.
    History takeRestored();
    // Where an unusable database went, when one was moved aside at opening.
    const std::optional<std::filesystem::path>& movedAside() const;
    // False when no database could be opened at all: changes are dropped.
    bool keeping() const;

    // Any thread; queued, in order.
    void addMessage(const std::string& text, std::int64_t arrivedMs, const std::string& sender);
    // A known name keeps its place and takes the new details.
    void storeFile(const std::string& name, const FileInfo& info, std::int64_t arrivedMs, const std::string& sender);
    void clearMessages();
    void clearFiles();
    void removeFile(const std::string& name);

    // Waits until everything queued so far is committed.
    void flush();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace pelnor
