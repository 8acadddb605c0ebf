/*
 * Keeps the list of shared files and texts, checks files against the disk, and reports each
 * change. Every mutation goes through put or tell. put replaces an item in place by id or appends
 * it, writes it to the history store when one is set, then calls tell. tell bumps the version
 * before invoking the update and list-change callbacks. Files are judged by size and modification
 * time through fileState, and lookedAt yields an updated copy that available and recheck store
 * only when it differs.
 */
#include "sharing/shared_items.hpp"

#include "files/path_text.hpp"
#include "history/history_store.hpp"
#include "net/secure_random.hpp"
#include "text/utf8_start.hpp"
#include "texts.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace pelnor {
namespace {

namespace fs = std::filesystem;

// The size and modification time of the regular file at `path`; none when
// there is none there.
struct FileState {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
};
// Uses the error_code overloads so that a missing path, a directory or a file that cannot be read
// gives none instead of throwing. The time is the file clock's count in nanoseconds, compared only
// with another such count.
std::optional<FileState> fileState(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto modified = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return FileState{size, std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count()};
}

// The item as its file is now: unavailable unless it is as it was shared,
// gone when there is none.
SharedItem lookedAt(SharedItem item) {
    // Works on a copy so callers can compare it with the stored item and store it only when its
    // flags moved. A file of the same size but touched since sharing is unavailable, not gone.
    const auto now = fileState(pathFromUtf8(item.path));
    item.gone = !now;
    item.unavailable = !now || now->size != item.size || now->modifiedNs != item.modifiedNs;
    return item;
}

// The text as kept: control characters other than tab and line breaks dropped.
std::string keptText(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Keeps bytes 0x20 and above except DEL (0x7f), so UTF-8 multibyte sequences pass
        // untouched; below 0x20 only newline, carriage return and tab survive. Example:
        // "a\x1bb\x7f" becomes "ab".
        if (u >= 0x20 ? u != 0x7f : (c == '\n' || c == '\r' || c == '\t')) kept += c;
    }
    return kept;
}

// A text's name: its first line that has more than blanks, cut.
std::string textName(std::string_view text) {
    // Skips lines of spaces and tabs only and trims the first other line at both ends, so "  \n
    // Hello  \r\nmore" gives "Hello". An empty text or one of blanks only gives an empty name,
    // which shareText refuses as noText.
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        const auto first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            line = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
            return std::string(utf8Start(line, SharedItems::nameBytes));
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

SharedItems::Result refused(ShareRefusal::Kind kind, std::string name = {}) {
    return {{}, ShareRefusal{.kind = kind, .name = std::move(name)}};
}

}  // namespace

std::string describeRefusal(const ShareRefusal& refusal) {
    using Kind = ShareRefusal::Kind;
    std::string text;
    switch (refusal.kind) {
    case Kind::notAFile: text = std::string(texts::notAFileToShare) + refusal.name; break;
    case Kind::full: text = texts::tooManyShared; break;
    case Kind::noText: text = texts::noTextToShare; break;
    case Kind::textTooLong: text = texts::textTooLongToShare; break;
    }
    // more is set by callers that refuse several items of one share; zero adds nothing.
    if (refusal.more > 0) text += " (and " + std::to_string(refusal.more) + " more not shared)";
    return text;
}

SharedItems::Result SharedItems::shareFile(const fs::path& path) {
    const auto state = fileState(path);
    const std::string name = utf8Text(path.filename());
    if (!state) return refused(ShareRefusal::Kind::notAFile, name);
    const std::string text = utf8Text(path);
    // A path already shared is matched by its exact UTF-8 text before the capacity check, so
    // sharing it again works even when capacity items are shared.
    const auto known = std::ranges::find(m_items, text, &SharedItem::path);
    if (known != m_items.end()) {
        // Copies the item so that id, name, sharedMs and fetches stay while size and time are
        // refreshed; put then replaces it in its place.
        SharedItem again = *known;
        again.size = state->size;
        again.modifiedNs = state->modifiedNs;
        again.unavailable = again.gone = false;
        put(again);
        return {again.id, {}};
    }
    if (m_items.size() >= capacity) return refused(ShareRefusal::Kind::full);
    put({.id = randomHex(16),
         .kind = SharedItem::Kind::File,
         .name = name,
         .path = text,
         .size = state->size,
         .modifiedNs = state->modifiedNs,
         .sharedMs = nowMs()});
    // put appended the new item last, so back() is it.
    return {m_items.back().id, {}};
}

SharedItems::Result SharedItems::shareText(std::string_view text) {
    // The name comes from the kept text, so a text of control characters only is noText. Emptiness
    // is checked before length, and both before capacity.
    std::string kept = keptText(text);
    const std::string name = textName(kept);
    if (name.empty()) return refused(ShareRefusal::Kind::noText);
    if (kept.size() > textBytes) return refused(ShareRefusal::Kind::textTooLong);
    if (m_items.size() >= capacity) return refused(ShareRefusal::Kind::full);
    const std::uint64_t size = kept.size();
    put({.id = randomHex(16),
         .kind = SharedItem::Kind::Text,
         .name = name,
         .text = std::move(kept),
         .size = size,
         .sharedMs = nowMs()});
    return {m_items.back().id, {}};
}

void SharedItems::keepIn(HistoryStore& store) {
    m_store = &store;
    // Items are taken as the store kept them, then recheck looks at every file, so one changed or
    // removed while the service was down is marked and told.
    m_items = store.sharedItems();
    recheck();
}

bool SharedItems::remove(std::string_view id) {
    const auto known = std::ranges::find(m_items, id, &SharedItem::id);
    if (known == m_items.end()) return false;
    // The id is moved out before erase so that the store and the update still get it after the
    // element is gone.
    std::string gone = std::move(known->id);
    m_items.erase(known);
    if (m_store) m_store->unshareItem(gone);
    tell({.unsharedItem = std::move(gone)});
    return true;
}

void SharedItems::removeAll() {
    // Clearing an empty list tells nothing, so the version only moves on a real change.
    if (m_items.empty()) return;
    m_items.clear();
    if (m_store) m_store->unshareAll();
    tell({.sharedCleared = true});
}

const SharedItem* SharedItems::find(std::string_view id) const {
    const auto known = std::ranges::find(m_items, id, &SharedItem::id);
    return known == m_items.end() ? nullptr : &*known;
}

SharedItem* SharedItems::item(std::string_view id) {
    const auto known = std::ranges::find(m_items, id, &SharedItem::id);
    return known == m_items.end() ? nullptr : &*known;
}

const SharedItem* SharedItems::available(std::string_view id) {
    SharedItem* known = item(id);
    if (!known || known->unavailable) return nullptr;
    // Texts need no disk check. A file is looked at on every call, and one found changed is stored
    // as such and told, so later calls stop at the unavailable check without touching the disk.
    if (known->kind == SharedItem::Kind::File) {
        if (SharedItem now = lookedAt(*known); now.unavailable) {
            *known = std::move(now);
            tell({.sharedItem = *known});
            return nullptr;
        }
    }
    return known;
}

void SharedItems::countFetch(std::string_view id) {
    SharedItem* known = item(id);
    if (!known) return;
    ++known->fetches;
    if (m_store) m_store->keepSharedItem(*known);
    // Calls m_told directly, not tell, so the version stays put and nothing listening for list
    // changes is woken by a count.
    if (m_told) m_told({.sharedItem = *known});  // the list as the phones see it is the same
}

void SharedItems::recheck() {
    for (SharedItem& known : m_items) {
        if (known.kind != SharedItem::Kind::File) continue;
        SharedItem now = lookedAt(known);
        // Only a change of the unavailable or gone flags is stored and told; otherwise the item
        // stays as it was.
        if (now.unavailable == known.unavailable && now.gone == known.gone) continue;
        known = std::move(now);
        tell({.sharedItem = known});
    }
}

void SharedItems::put(const SharedItem& shared) {
    SharedItem* known = item(shared.id);
    if (known) {
        *known = shared;
    } else {
        m_items.push_back(shared);
    }
    if (m_store) m_store->keepSharedItem(shared);
    tell({.sharedItem = shared});
}

void SharedItems::tell(StateUpdate change) {
    // The version moves before the callbacks run, so a listener that reads version() sees the new
    // value.
    ++m_version;
    if (m_told) m_told(change);
    if (m_listChanged) m_listChanged();
}

std::string_view sharedStateText(const SharedItem& item) {
    if (!item.unavailable) return {};
    return item.gone ? "No longer there" : "Changed since shared";
}

}  // namespace pelnor
