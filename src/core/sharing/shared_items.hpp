#pragma once
// What the user shares with the paired phones: files, shared in place (never
// copied) and read from their paths when a phone fetches them, and texts.
// A phone names an item only by its id, so nothing but what the user put
// here is ever served. A file whose size or modification time is no longer
// what it was when shared, or that is gone, is marked unavailable and not
// served until the user shares it again. Each change is told as a state
// update (StateUpdate::sharedItem, unsharedItem, sharedCleared). Kept
// across restarts in the history database where there is one. Service
// thread only.

#include "clock.hpp"
#include "state_update.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

class HistoryStore;

// Why something was not shared: the window words it in its language, the
// pages show describeRefusal's English.
struct ShareRefusal {
    enum class Kind {
        notAFile,     // nothing at the path, or no regular file
        full,         // SharedItems::capacity items are shared already
        noText,       // a text of blanks only, or none
        textTooLong,  // past SharedItems::textBytes
    };
    Kind kind = Kind::notAFile;
    std::string name;      // notAFile: the path's last part (UTF-8)
    std::size_t more = 0;  // further items of the same share refused too
};

// "Not a file that can be shared: a.txt (and 2 more not shared)".
std::string describeRefusal(const ShareRefusal& refusal);

class SharedItems {
public:
    static constexpr std::size_t capacity = 256;         // items shared at once
    static constexpr std::size_t textBytes = 64 * 1024;  // of one shared text
    static constexpr std::size_t nameBytes = 80;         // of a text's name, its first line cut

    explicit SharedItems(Clock& clock) : m_clock(clock), m_version(static_cast<std::uint64_t>(clock.nowMicros())) {}

    // Where the changes are told from now on.
    void tellTo(StateUpdater told) { m_told = std::move(told); }
    // From now on changes go to `store` too (which must outlive this), and
    // what it kept is shared again, each file looked at on the disk (one no
    // longer as shared is told).
    void keepIn(HistoryStore& store);

    // The new item's id, or, when nothing was shared, why.
    struct Result {
        std::string id;
        std::optional<ShareRefusal> refusal;
    };
    // Shares the regular file at `path` in place. A file shared already
    // keeps its item and id, taken as it is now (available again).
    Result shareFile(const std::filesystem::path& path);
    // Shares a text of at most textBytes (control characters but line
    // breaks and tabs dropped).
    Result shareText(std::string_view text);

    // False for an unknown id.
    bool remove(std::string_view id);
    void removeAll();

    // The items, the first shared first.
    const std::vector<SharedItem>& list() const { return m_items; }
    // The item of that id, as last looked at; null for an unknown id.
    const SharedItem* find(std::string_view id) const;

    // The item to serve now: a text, or a file still as it was shared
    // (looked at on the disk now; one that is not is marked unavailable).
    // Null for an unknown id or an unavailable file.
    const SharedItem* available(std::string_view id);
    // One more fetch of the item (a download begun, a text given).
    void countFetch(std::string_view id);
    // Looks at every shared file on the disk again; an item whose answer
    // changed is told.
    void recheck();

    // Changes with every change of what the phones see of the list (an item
    // shared, changed or removed; not a fetch counted), never to a value it
    // had in this run or, in practice, in an earlier one (it starts at the
    // clock's time).
    std::uint64_t version() const { return m_version; }
    // Called after each change of version() from now on.
    void onListChange(std::function<void()> changed) { m_listChanged = std::move(changed); }

private:
    SharedItem* item(std::string_view id);
    void put(const SharedItem& item);  // keeps and tells it
    void tell(StateUpdate change);     // a change of the list
    std::int64_t nowMs() const { return m_clock.nowMicros() / 1000; }

    Clock& m_clock;
    HistoryStore* m_store = nullptr;
    StateUpdater m_told;
    std::function<void()> m_listChanged;
    std::vector<SharedItem> m_items;  // the first shared first
    std::uint64_t m_version;
};

// What a face shows of an unavailable file: "Changed since shared" or "No
// longer there"; empty for an item that is served.
std::string_view sharedStateText(const SharedItem& item);

}  // namespace pelnor
