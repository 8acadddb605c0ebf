#pragma once
// The history: received texts and files kept across restarts in one SQLite
// database (WAL journal, schema version in `PRAGMA user_version`).
//
// What is kept stays bounded: the newest `HistoryLimits::messages` texts
// within `messageBytes` in all, each kept whole up to `textBytes` (its start
// beyond that, with its whole length), and the newest `files` files. A text's
// first `textPreviewBytes` are kept apart from its rest, so that a start
// reads only what the window shows (takeRestored), never the whole database;
// the whole text is read by its id when someone asks (messageText).
//
// Every change is queued and written by the store's own thread, one
// transaction per batch: a batch is everything that queued while the
// previous one was being written (group commit), so a lone change is on disk
// one commit after it was queued. A caller never waits for the disk, but
// texts that wait for it stay within `queueBytes` when their senders ask
// hasRoomFor first; onWritten tells how far the writing has come. A kill
// loses at most what was not yet committed; the journal keeps the file whole.
//
// The store never throws and never stops the program: a database that
// cannot be opened or read is moved aside and a fresh one made; one that
// another program holds locked is left alone; in either case when no
// database is usable, the store keeps nothing and says so once in the log.

#include "log.hpp"
#include "state_update.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

// The most of a text that the window holds and a start reads: its start,
// cut on a character boundary.
inline constexpr std::size_t textPreviewBytes = 2048;

struct StoredMessage {
    std::int64_t id = 0;         // the history's number for it (messageText)
    std::string preview;         // its start: the whole text when it is short
    std::int64_t bytes = 0;      // the whole text's length
    std::int64_t arrivedMs = 0;  // milliseconds since the Unix epoch
    std::string sender;          // the sending address, empty when unknown

    bool cut() const { return bytes > static_cast<std::int64_t>(preview.size()); }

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
    std::vector<PairedPhone> pairedPhones;        // the first paired first
    std::vector<AcceptedSender> acceptedSenders;  // the first accepted first
    std::vector<SharedItem> sharedItems;          // the first shared first, each as kept (available)
};

struct HistoryLimits {
    std::size_t messages = 10'000;                // the newest are kept,
    std::size_t messageBytes = 64 * 1024 * 1024;  // as many as fit in this many bytes in all
    std::size_t textBytes = 1024 * 1024;          // a longer text keeps this much of its start
    std::size_t queueBytes = 16 * 1024 * 1024;    // texts waiting for the disk (hasRoomFor)
    std::size_t files = 10'000;
};

// $XDG_DATA_HOME/pelnor/history.sqlite3; $HOME/.local/share when unset.
// On Windows %LOCALAPPDATA%\Pelnor\history.sqlite3 (the temporary folder
// when unset).
std::filesystem::path defaultHistoryFile();

class HistoryStore {
public:
    // Opens (or creates) the database, brings it up to date and within the
    // limits; reads nothing yet.
    HistoryStore(std::filesystem::path file, const Log& log, HistoryLimits limits = {});
    // Writes what is queued, then closes.
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // What the database held when it was opened, read now: the texts'
    // previews, the files, the paired phones, the addresses always accepted
    // and the shared items (the last three as they are now: read it before
    // the service runs). The store keeps no copy; a second call finds
    // nothing, and what arrived since the opening is not in it.
    History takeRestored();
    // Where an unusable database went, when one was moved aside at opening.
    const std::optional<std::filesystem::path>& movedAside() const;
    // False when no database could be opened at all: changes are dropped.
    bool keeping() const;

    // Any thread; queued, in order. Returns the text's id, 0 when nothing is
    // kept. Ids grow in the order texts are queued, and rows are committed
    // in that order.
    std::int64_t addMessage(std::string_view text, std::int64_t arrivedMs, const std::string& sender);
    // A known name keeps its place and takes the new details.
    void storeFile(const std::string& name, const FileInfo& info, std::int64_t arrivedMs, const std::string& sender);
    void clearMessages();
    void clearFiles();
    void removeFile(const std::string& name);

    // Whether a text of `bytes` may be queued now without taking what waits
    // for the disk past `queueBytes` (a text alone always may).
    bool hasRoomFor(std::size_t bytes) const;

    // How far the writing has come: every text up to id `upTo` committed
    // (ok), or lost with a failed commit.
    struct Written {
        std::int64_t upTo = 0;
        bool ok = true;
    };
    // `told` runs on the store's thread after each batch that held texts
    // (the only time room comes back). Set it before queueing texts; an empty
    // one stops the calls (once this returns, none is under way).
    void onWritten(std::function<void(Written)> told);

    // The text `id` as kept (whole up to `textBytes`); none when it is not
    // kept (cleared, trimmed, lost, or nothing is kept). One indexed row
    // read; a text still queued is committed first.
    std::optional<std::string> messageText(std::int64_t id);

    // The paired phones kept, read now (any thread; a few rows).
    std::vector<PairedPhone> pairedPhones();
    // Queued like the rows above: a phone kept, or its details replaced
    // (by its key's hash); a phone forgotten.
    void keepPairedPhone(const PairedPhone& phone);
    void forgetPairedPhone(const std::string& keyHash);
    // The addresses always accepted, read now (any thread; a few rows), the
    // first accepted first; queued like the rows above: one kept (by its
    // address), one forgotten.
    std::vector<AcceptedSender> acceptedSenders();
    void keepAcceptedSender(const AcceptedSender& sender);
    void forgetAcceptedSender(const std::string& address);
    // The items shared with the paired phones, read now (any thread; at
    // most a few hundred rows), the first shared first; queued like the rows
    // above: one kept (new, or its file's size and time and its fetches
    // replaced, by id), one unshared, all unshared. Whether a file is still
    // as shared is not kept: it is looked at on the disk.
    std::vector<SharedItem> sharedItems();
    void keepSharedItem(const SharedItem& item);
    void unshareItem(const std::string& id);
    void unshareAll();

    // Waits until everything queued so far is committed.
    void flush();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace pelnor
