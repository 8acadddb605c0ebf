#pragma once
// One state update: every field it changes, applied by the window at once so
// that it never shows half an update. Unset fields stay as they are.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace pelnor {

// One received file as the Files tab shows it. All texts, set once.
struct FileInfo {
    std::string path;
    std::string size;
    std::string speed;     // average, without "/s"
    std::string maxSpeed;  // peak, without "/s"

    bool operator==(const FileInfo&) const = default;
};

// A paired phone as kept: its key only as the key's SHA-256 (hex), the name
// it gave, and where and when it was last seen (milliseconds since the Unix
// epoch).
struct PairedPhone {
    std::string keyHash;
    std::string name;
    std::string lastAddress;
    std::int64_t lastSeenMs = 0;
    std::int64_t pairedMs = 0;

    bool operator==(const PairedPhone&) const = default;
};

// An item shared with the paired phones: a file, shared in place and read
// from its path when a phone fetches it, or a text kept whole.
struct SharedItem {
    enum class Kind { File, Text };

    std::string id;  // 32 random hex digits, the only name a phone ever gives
    Kind kind = Kind::File;
    std::string name;             // a file's name (its path's last part); a text's first line, cut
    std::string path;             // a file's, UTF-8; empty for a text
    std::string text;             // a text's whole; empty for a file
    std::uint64_t size = 0;       // bytes of the file or the text
    std::int64_t modifiedNs = 0;  // the file's modification time as shared, on the file clock (not the calendar's)
    std::int64_t sharedMs = 0;    // milliseconds since the Unix epoch
    std::uint64_t fetches = 0;    // downloads begun, or times the text was given
    bool unavailable = false;     // the file changed or went since it was shared: not served
    bool gone = false;            // unavailable, and nothing is at its path any more

    bool operator==(const SharedItem&) const = default;
};

// An address whose sends are always accepted without pairing ("Always
// accept from <address>"), and since when (milliseconds since the epoch).
struct AcceptedSender {
    std::string address;
    std::int64_t acceptedMs = 0;

    bool operator==(const AcceptedSender&) const = default;
};

// One transfer's row in the transfer panel: an upload from a phone, or a
// download of a shared item by a paired phone. Several run at once, each
// with its own row, named by an id the service gives it.
struct TransferRow {
    enum class Stage { Running, Done, Failed };
    enum class Direction { Receiving, Sending };

    std::uint64_t id = 0;
    std::string fileName;   // empty until known
    std::string sender;     // the other end: the address an upload comes from, the phone a download goes to
    double progress = 0.0;  // percent
    std::string speed;      // with "/s"
    std::string maxSpeed;   // with "/s", empty before the first sample
    Stage stage = Stage::Running;
    Direction direction = Direction::Receiving;

    bool operator==(const TransferRow&) const = default;
};

struct StateUpdate {
    std::optional<bool> isServerRunning;
    std::optional<bool> isReceivingFile;
    std::optional<std::string> receivingFile;  // the name of the file arriving, once known
    std::optional<bool> isConnected;
    std::optional<double> progress;            // percent
    std::optional<std::string> transferSpeed;  // with "/s", or empty
    std::optional<std::string> maxSpeed;       // with "/s"
    // The figures above are those of the upload that wrote last; these are
    // one upload's own: its row is added or replaced (by id) ...
    std::optional<TransferRow> transfer;
    // ... and goes a moment after its end.
    std::uint64_t removedTransfer = 0;
    bool dropsOldestDevice = false;              // the devices list loses its first entry (before any addition)
    std::optional<std::string> addedDevice;      // appended to the devices list
    std::optional<std::string> appendedMessage;  // appended to the messages list
    std::int64_t messageId = 0;  // appendedMessage's id in the history (HistoryStore::messageText), 0: not kept
    // appendedMessage's whole length when it carries only its start (the
    // window's queue holds no more than it shows); 0 when it is whole.
    std::size_t messageBytes = 0;
    // Stored under its name: a new name is appended, a known one replaced in place.
    std::optional<std::pair<std::string, FileInfo>> storedFile;
    // The address that sent the message or file, for the history; the window shows it nowhere.
    std::string sender;
    // The user's changes to the lists, made in one face (the window or a
    // page) and shown in the others; the history has them already.
    bool messagesCleared = false;
    bool filesCleared = false;
    std::optional<std::string> removedFile;  // by name
    // A paired phone, new or seen again: its row is added or replaced (by
    // its key's hash) ...
    std::optional<PairedPhone> pairedPhone;
    // ... and one forgotten, by its key's hash.
    std::optional<std::string> forgottenPhone;
    // A shared item, new or changed: its row is added or replaced (by id) ...
    std::optional<SharedItem> sharedItem;
    // ... one removed, by id, or all of them.
    std::optional<std::string> unsharedItem;
    bool sharedCleared = false;
    // An address always accepted from now on, and one no longer (by address).
    std::optional<AcceptedSender> acceptedSender;
    std::optional<std::string> forgottenSender;
};

// Where a subsystem sends its updates: the service applies the fields it
// keeps, then hands the update to the window.
using StateUpdater = std::function<void(const StateUpdate&)>;

}  // namespace pelnor
