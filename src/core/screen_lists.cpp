/*
 * Keeps the window's lists and applies each core update or restored history to them, telling a
 * watcher of every row change. Every edit goes through change(), which calls the watcher's
 * before(), runs the edit, then calls after(), so a watcher sees the old rows and then the new.
 * Files keep a name-to-row index, m_fileRow, which insertion, removal and clearing update inside
 * that same edit. The keyed lists share put() and remove(), while texts, files and shared items
 * have their own paths.
 */
#include "screen_lists.hpp"

#include "files/path_text.hpp"
#include "text/utf8_start.hpp"
#include "texts.hpp"

#include <algorithm>
#include <filesystem>
#include <map>

namespace pelnor {

namespace {

using List = RowChange::List;
using Kind = RowChange::Kind;

}  // namespace

bool ScreenLists::missingOnDisk(const std::string& path) {
    std::error_code error;
    return !std::filesystem::exists(pathFromUtf8(path), error);
}

// Both watcher calls carry the same RowChange, and with a null watcher this is just act().
template <typename Act>
void ScreenLists::change(RowChange change, Act act) {
    if (m_watcher) m_watcher->before(change);
    act();
    if (m_watcher) m_watcher->after(change);
}

template <typename Row, typename Key>
void ScreenLists::put(List list, std::vector<Row>& rows, Key Row::*key, const Row& row) {
    // Searches by the member `key` points at. When the key is absent, `at` comes out as
    // rows.size(), the index the appended row takes, so one value serves both branches.
    const auto known = std::ranges::find(rows, row.*key, key);
    const auto at = static_cast<std::size_t>(known - rows.begin());
    if (known != rows.end()) {
        change({list, Kind::Changed, at, at}, [&] { *known = row; });
        return;
    }
    change({list, Kind::Inserted, at, at}, [&] { rows.push_back(row); });
}

template <typename Row, typename Key, typename Value>
void ScreenLists::remove(List list, std::vector<Row>& rows, Key Row::*key, const Value& value) {
    // A key that is not listed returns before any watcher call, so forgetting an unknown key tells
    // nothing.
    const auto known = std::ranges::find(rows, value, key);
    if (known == rows.end()) return;
    const auto at = static_cast<std::size_t>(known - rows.begin());
    change({list, Kind::Removed, at, at}, [&] { rows.erase(known); });
}

void ScreenLists::apply(const StateUpdate& update) {
    // The drop comes before the add, so an update that does both keeps the count: three devices,
    // one dropped and one added, still makes three, with the new one last.
    if (update.dropsOldestDevice && !m_devices.empty())
        change({List::Devices, Kind::Removed, 0, 0}, [&] { m_devices.pop_front(); });
    if (update.addedDevice) {
        const std::size_t at = m_devices.size();
        change({List::Devices, Kind::Inserted, at, at}, [&] { m_devices.push_back(*update.addedDevice); });
    }
    if (update.appendedMessage) {
        // The stored file is passed along so appendMessage can mark the row as that file's note.
        // The file itself is stored afterwards, so the Messages change is told before the Files
        // one.
        const auto* file = update.storedFile ? &*update.storedFile : nullptr;
        appendMessage(*update.appendedMessage, update.messageId, update.messageBytes, file ? &file->first : nullptr,
                      file ? &file->second : nullptr);
    }
    if (update.storedFile) storeFile(update.storedFile->first, update.storedFile->second);
    if (update.messagesCleared) clearMessages();
    if (update.filesCleared) clearFiles();
    if (update.removedFile) removeFile(*update.removedFile);
    if (update.transfer) put(List::Transfers, m_transfers, &TransferRow::id, *update.transfer);
    if (update.removedTransfer) remove(List::Transfers, m_transfers, &TransferRow::id, update.removedTransfer);
    if (update.pairedPhone) put(List::PairedPhones, m_pairedPhones, &PairedPhone::keyHash, *update.pairedPhone);
    if (update.forgottenPhone) forgetPhone(*update.forgottenPhone);
    if (update.acceptedSender)
        put(List::AcceptedSenders, m_acceptedSenders, &AcceptedSender::address, *update.acceptedSender);
    if (update.forgottenSender) forgetSender(*update.forgottenSender);
    if (update.sharedItem) putShared(*update.sharedItem);
    if (update.unsharedItem) unshare(*update.unsharedItem);
    if (update.sharedCleared) clearShared();
}

std::string receivedFileNote(std::string_view name, std::string_view size) {
    std::string note(texts::receivedFile);
    note.append(name).append(" (").append(size).append(")");
    return note;
}

void ScreenLists::restore(const History& history) {
    // A file and its note were kept by one update: one sender, one moment.
    std::map<std::pair<std::int64_t, std::string_view>, const StoredFile*> filesAt;
    // Keyed by arrival time and sender, so of two files sharing both, only the later one is kept.
    // The string_view keys point into history.files, which lives for the whole call.
    for (const StoredFile& file : history.files) filesAt[{file.arrivedMs, file.sender}] = &file;
    for (const StoredMessage& message : history.messages) {
        // A message pairs with a file only when both arrivedMs and sender are equal. Even then,
        // appendMessage checks the text before it marks the row a note.
        const auto file = filesAt.find({message.arrivedMs, message.sender});
        const StoredFile* stored = file != filesAt.end() ? file->second : nullptr;
        appendMessage(message.preview, message.id, static_cast<std::size_t>(message.bytes),
                      stored ? &stored->name : nullptr, stored ? &stored->info : nullptr);
    }
    for (const StoredFile& file : history.files) storeFile(file.name, file.info);
    for (const PairedPhone& phone : history.pairedPhones)
        put(List::PairedPhones, m_pairedPhones, &PairedPhone::keyHash, phone);
    for (const AcceptedSender& sender : history.acceptedSenders)
        put(List::AcceptedSenders, m_acceptedSenders, &AcceptedSender::address, sender);
    for (const SharedItem& item : history.sharedItems) putShared(item);
}

void ScreenLists::appendMessage(std::string_view text, std::int64_t id, std::size_t bytes, const std::string* fileName,
                                const FileInfo* file) {
    const std::string_view start = utf8Start(text, textPreviewBytes);
    // `bytes` is 0 for a text that arrives whole, so the text's own size stands in. For example, a
    // 10-byte text with bytes 0 gives whole 10 and start 10, so the row's bytes is 0 and it is not
    // cut.
    const std::size_t whole = std::max(bytes, text.size());
    // An id of 0 means the history did not keep the text, so the list counts down from 0 and gives
    // -1, then -2, and so on.
    Message message{.id = id != 0 ? id : --m_lastOwnId,
                    .text = std::string(start),
                    .bytes = whole > start.size() ? static_cast<std::int64_t>(whole) : 0};
    // Only an exact match with the file's receivedFileNote marks the row. In both callers, `file`
    // is non-null whenever `fileName` is.
    if (fileName && text == receivedFileNote(*fileName, file->size)) message.file = FileNote{*fileName, file->size};
    // At the cap the oldest row leaves first, told as its own Removed at row 0. The empty check
    // keeps a cap of 0 from popping an empty deque.
    if (m_messages.size() >= m_maxMessages && !m_messages.empty())
        change({List::Messages, Kind::Removed, 0, 0}, [&] { m_messages.pop_front(); });
    const std::size_t at = m_messages.size();
    change({List::Messages, Kind::Inserted, at, at}, [&] { m_messages.push_back(std::move(message)); });
}

void ScreenLists::storeFile(const std::string& name, const FileInfo& info) {
    // m_look is asked at store time. A name that is already listed keeps its row index, and the
    // new details, missing flag included, replace the old ones.
    File file{.name = name, .info = info, .missing = m_look(info.path)};
    if (const auto known = m_fileRow.find(name); known != m_fileRow.end()) {
        const std::size_t at = known->second;
        change({List::Files, Kind::Changed, at, at}, [&] { m_files[at] = std::move(file); });
        return;
    }
    const std::size_t at = m_files.size();
    // The index entry is added inside the edit, so before() still sees neither the row nor its
    // index entry.
    change({List::Files, Kind::Inserted, at, at}, [&] {
        m_fileRow.emplace(name, at);
        m_files.push_back(std::move(file));
    });
}

void ScreenLists::clearMessages() {
    if (m_messages.empty()) return;
    // The empty check also keeps size() - 1 from wrapping around.
    change({List::Messages, Kind::Cleared, 0, m_messages.size() - 1}, [&] { m_messages.clear(); });
}

void ScreenLists::clearFiles() {
    if (m_files.empty()) return;
    change({List::Files, Kind::Cleared, 0, m_files.size() - 1}, [&] {
        m_files.clear();
        m_fileRow.clear();
    });
}

void ScreenLists::removeFile(std::string_view name) {
    const auto known = m_fileRow.find(std::string(name));
    if (known == m_fileRow.end()) return;
    const std::size_t row = known->second;
    change({List::Files, Kind::Removed, row, row}, [&] {
        m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(row));
        m_fileRow.erase(known);
        // The rows after the removed one move up, so their indexes drop by one: removing row 1 of
        // three leaves the old row 2 at index 1.
        for (auto& [_, at] : m_fileRow)
            if (at > row) --at;
    });
}

void ScreenLists::recheckMissing() {
    // Only rows whose answer changed are told, because setMissing returns early on an unchanged
    // answer or an unknown name.
    for (const File& file : m_files) setMissing(file.name, m_look(file.info.path));
}

void ScreenLists::setMissing(std::string_view name, bool missing) {
    const auto known = m_fileRow.find(std::string(name));
    if (known == m_fileRow.end() || m_files[known->second].missing == missing) return;
    const std::size_t at = known->second;
    change({List::Files, Kind::Changed, at, at}, [&] { m_files[at].missing = missing; });
}

void ScreenLists::forgetPhone(std::string_view keyHash) {
    remove(List::PairedPhones, m_pairedPhones, &PairedPhone::keyHash, keyHash);
}

void ScreenLists::forgetSender(std::string_view address) {
    remove(List::AcceptedSenders, m_acceptedSenders, &AcceptedSender::address, address);
}

void ScreenLists::putShared(const SharedItem& item) {
    // Same rule as put(): `at` is either the matching row or the index the appended item takes.
    const auto known = std::ranges::find(m_shared, item.id, &SharedItem::id);
    const auto at = static_cast<std::size_t>(known - m_shared.begin());
    if (known != m_shared.end()) {
        change({List::Shared, Kind::Changed, at, at}, [&] { *known = item; });
        return;
    }
    change({List::Shared, Kind::Inserted, at, at}, [&] { m_shared.push_back(item); });
}

void ScreenLists::unshare(std::string_view id) {
    const auto known = std::ranges::find(m_shared, id, &SharedItem::id);
    if (known == m_shared.end()) return;
    const auto at = static_cast<std::size_t>(known - m_shared.begin());
    change({List::Shared, Kind::Removed, at, at}, [&] { m_shared.erase(known); });
}

void ScreenLists::clearShared() {
    if (m_shared.empty()) return;
    change({List::Shared, Kind::Cleared, 0, m_shared.size() - 1}, [&] { m_shared.clear(); });
}

std::size_t ScreenLists::rows(RowChange::List list) const {
    switch (list) {
    case List::Devices: return m_devices.size();
    case List::Messages: return m_messages.size();
    case List::Files: return m_files.size();
    case List::Transfers: return m_transfers.size();
    case List::PairedPhones: return m_pairedPhones.size();
    case List::AcceptedSenders: return m_acceptedSenders.size();
    case List::Shared: return m_shared.size();
    }
    // Reached only by a value outside the enumerators.
    return 0;
}

std::optional<std::size_t> ScreenLists::fileRow(std::string_view name) const {
    const auto known = m_fileRow.find(std::string(name));
    if (known == m_fileRow.end()) return std::nullopt;
    return known->second;
}

const ScreenLists::Message* ScreenLists::message(std::int64_t id) const {
    // A linear search over the listed texts, so a text that left past the cap is no longer found.
    const auto found = std::ranges::find(m_messages, id, &Message::id);
    return found == m_messages.end() ? nullptr : &*found;
}

}  // namespace pelnor
