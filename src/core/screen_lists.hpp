#pragma once
// The lists the window shows, with their rules in one place for both faces:
// the Qt window's list models and the desktop page's ScreenModel each keep
// one and follow it row by row.
//
// - Devices: in order of arrival; the oldest leaves when the core says so.
// - Texts: a row holds at most a text's start (textPreviewBytes), with the
//   whole length noted when it is cut; beyond `maxMessages` the oldest
//   leaves. A text the history does not keep gets an id of the list's own,
//   a negative one.
// - Files: a name already listed keeps its row and takes the new details;
//   whether its file is missing is asked of the lists' look when it is
//   stored and when the list is asked to look again. The desktop page looks
//   at the disk there and then; the window leaves the disk to a worker and
//   tells the answers as they come (setMissing).
// - Uploads: one row per id, in order of their start.
// - Paired phones: the first paired first, one row per key (by its hash); a
//   phone seen again takes its new details in place.
// - Shared items: the first shared first, one row per id; an item told again
//   (fetched, changed on the disk, shared again) takes its new details in
//   place.
// - Always-accepted addresses: the first accepted first, one row per address.
// - Uploads, phones and addresses follow one rule: a row by its key, put in
//   place when the key is listed, else appended; removed by its key.
// - The history restores as if it had just arrived: texts, files, phones,
//   addresses, shared items.
//
// Each change is told to the watcher as rows of one list, once before it is
// made and once after. No locks: each face keeps its own, on its own thread.

#include "history/history_store.hpp"
#include "state_update.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelnor {

// One change to the rows [first, last] of one list.
struct RowChange {
    enum class List { Devices, Messages, Files, Transfers, PairedPhones, AcceptedSenders, Shared };
    enum class Kind {
        Inserted,  // new rows
        Changed,   // rows that took new contents in place
        Removed,   // rows that left by a rule or by name
        Cleared,   // every row left, at the user's word
    };
    List list;
    Kind kind;
    std::size_t first = 0;
    std::size_t last = 0;

    bool operator==(const RowChange&) const = default;
};

// A file's note in the messages list and the history: "Received file:
// <name> (<size>)". An update that stores a received file appends its note.
std::string receivedFileNote(std::string_view name, std::string_view size);

class ScreenLists {
public:
    // Told of every change: before() while the rows are still as they were
    // (a row that leaves can still be read), after() once they are changed.
    class Watcher {
    public:
        virtual void before(const RowChange&) {}
        virtual void after(const RowChange&) {}

    protected:
        ~Watcher() = default;
    };

    // A file received, as its note in the messages list names it.
    struct FileNote {
        std::string name;
        std::string size;  // "2.4 MB"
    };
    struct Message {
        std::int64_t id = 0;     // the history's, or a negative one of the list's own when it is not kept
        std::string text;        // at most textPreviewBytes
        std::int64_t bytes = 0;  // the whole length when `text` is only its start, else 0
        // Set when the row is a file's note (`text` is then its receivedFileNote):
        // the update that appended it stored the file, or, restored, the
        // history holds that file from the same sender at the same moment.
        // Never read off the text: a phone may send one just like it.
        std::optional<FileNote> file;

        bool cut() const { return bytes != 0; }
    };
    struct File {
        std::string name;
        FileInfo info;
        bool missing = false;  // no file at info.path when last looked
    };

    // Whether no file is at `path` (UTF-8).
    using MissingLook = std::function<bool(const std::string& path)>;
    // The disk's answer; may block as long as the file system does.
    static bool missingOnDisk(const std::string& path);

    // `watcher`, when given, outlives the lists. `look` answers whether a
    // file is missing, on the lists' thread.
    explicit ScreenLists(std::size_t maxMessages = HistoryLimits{}.messages, Watcher* watcher = nullptr,
                         MissingLook look = missingOnDisk)
        : m_maxMessages(maxMessages), m_watcher(watcher), m_look(std::move(look)) {}
    ScreenLists(const ScreenLists&) = delete;
    ScreenLists& operator=(const ScreenLists&) = delete;

    // The update's list fields, in this order: the oldest device dropped, a
    // device added, a text appended (`messageBytes` its whole length when it
    // carries only its start), a file stored, texts cleared, files cleared,
    // a file removed, an upload's row put, an upload's row removed, a paired
    // phone put, a paired phone forgotten, an address accepted, an address
    // forgotten, a shared item put, one unshared, all unshared.
    void apply(const StateUpdate& update);
    // The kept history, oldest first, listed as if it had just arrived.
    void restore(const History& history);

    // The user's changes; nothing is told when nothing changes.
    void clearMessages();
    void clearFiles();
    void removeFile(std::string_view name);
    void forgetPhone(std::string_view keyHash);
    void forgetSender(std::string_view address);
    void unshare(std::string_view id);
    // Looks again which files are gone from their paths; each row whose
    // answer changed is told as Changed.
    void recheckMissing();
    // An answer looked up elsewhere: the file listed under `name` is missing
    // or not; told as Changed when that is news.
    void setMissing(std::string_view name, bool missing);

    std::size_t rows(RowChange::List list) const;
    const std::deque<std::string>& devices() const { return m_devices; }
    const std::deque<Message>& messages() const { return m_messages; }
    const std::vector<File>& files() const { return m_files; }
    const std::vector<TransferRow>& transfers() const { return m_transfers; }
    const std::vector<PairedPhone>& pairedPhones() const { return m_pairedPhones; }
    const std::vector<AcceptedSender>& acceptedSenders() const { return m_acceptedSenders; }
    const std::vector<SharedItem>& shared() const { return m_shared; }
    // The row of the file listed under `name`; none when none is.
    std::optional<std::size_t> fileRow(std::string_view name) const;
    // The text of that id; null when none is listed.
    const Message* message(std::int64_t id) const;

private:
    void appendMessage(std::string_view text, std::int64_t id, std::size_t bytes, const std::string* fileName = nullptr,
                       const FileInfo* file = nullptr);
    void storeFile(const std::string& name, const FileInfo& info);
    // The keyed lists' rule: `row` replaces the row of its key, or is appended.
    template <typename Row, typename Key>
    void put(RowChange::List list, std::vector<Row>& rows, Key Row::*key, const Row& row);
    // The row of this key leaves; nothing when none is listed.
    template <typename Row, typename Key, typename Value>
    void remove(RowChange::List list, std::vector<Row>& rows, Key Row::*key, const Value& value);
    void putShared(const SharedItem& item);
    void clearShared();
    // Tells the watcher of `change` around `act`, which makes it.
    template <typename Act>
    void change(RowChange change, Act act);

    std::size_t m_maxMessages;
    Watcher* m_watcher;
    MissingLook m_look;
    std::deque<std::string> m_devices;
    std::deque<Message> m_messages;
    std::int64_t m_lastOwnId = 0;  // counts down
    std::vector<File> m_files;
    std::unordered_map<std::string, std::size_t> m_fileRow;  // kept in step with m_files
    std::vector<TransferRow> m_transfers;
    std::vector<PairedPhone> m_pairedPhones;
    std::vector<AcceptedSender> m_acceptedSenders;
    std::vector<SharedItem> m_shared;
};

}  // namespace pelnor
