/*
 * Holds ScreenLists and the running and connected flags, and words each list change as JSON for
 * the page. Every mutating call runs through worded, which sets m_wanted while ScreenLists acts.
 * ScreenLists, seeing this object as its Watcher, calls before and after around each row change,
 * and each call pushes one piece. worded then hands the pieces back, and apply and the user
 * actions merge them into one delta object. snapshot builds every list whole instead of from
 * pieces.
 */
#include "desktop/screen_model.hpp"

#include "files/path_text.hpp"
#include "files/picture_header.hpp"
#include "sharing/shared_items.hpp"
#include "text/percent_text.hpp"
#include "upload/format_file_size.hpp"

#include <algorithm>
#include <utility>

namespace pelnor {

using nlohmann::json;

namespace {

std::string_view stageName(TransferRow::Stage stage) {
    switch (stage) {
    case TransferRow::Stage::Running: return "running";
    case TransferRow::Stage::Done: return "done";
    case TransferRow::Stage::Failed: return "failed";
    }
    // Reached only for a value outside the three named stages.
    return "running";
}

// A transfer row as the page reads it.
json transferJson(const TransferRow& row) {
    return {{"id", row.id},
            {"fileName", row.fileName},
            {"sender", row.sender},
            {"progress", row.progress},
            {"progressText", percentText(row.progress)},
            {"speed", row.speed},
            {"maxSpeed", row.maxSpeed},
            {"stage", stageName(row.stage)},
            {"direction", row.direction == TransferRow::Direction::Sending ? "sending" : "receiving"}};
}

json messageJson(const ScreenLists::Message& message) {
    return {{"id", message.id}, {"text", message.text}, {"bytes", message.bytes}};
}

json fileJson(const ScreenLists::File& file) {
    return {{"name", file.name},
            {"path", file.info.path},
            {"size", file.info.size},
            {"speed", file.info.speed},
            {"maxSpeed", file.info.maxSpeed},
            {"missing", file.missing},
            {"picture", namesPicture(file.name)}};
}

json phoneJson(const PairedPhone& phone) {
    return {{"keyHash", phone.keyHash},
            {"name", phone.name},
            {"lastAddress", phone.lastAddress},
            {"lastSeenMs", phone.lastSeenMs}};
}

json sharedJson(const SharedItem& item) {
    return {{"id", item.id},
            {"kind", item.kind == SharedItem::Kind::Text ? "text" : "file"},
            {"name", item.name},
            {"size", item.size},
            {"sizeText", formatFileSize(static_cast<std::int64_t>(item.size))},
            {"fetches", item.fetches},
            {"state", sharedStateText(item)}};
}

json senderJson(const AcceptedSender& sender) {
    return {{"address", sender.address}, {"acceptedMs", sender.acceptedMs}};
}

// The merge is shallow: a later piece with the same top-level key replaces an earlier one.
json merged(std::vector<json> pieces) {
    json delta = json::object();
    for (json& piece : pieces) delta.update(std::move(piece));
    return delta;
}

}  // namespace

template <typename Act>
std::vector<json> ScreenModel::worded(Act act, bool wanted) {
    // m_wanted is false outside worded, so a callback that comes at any other time pushes nothing.
    m_wanted = wanted;
    act();
    m_wanted = false;
    // The exchange leaves m_pieces empty for the next call.
    return std::exchange(m_pieces, {});
}

// A row that leaves is worded before it goes, the others once they are there.
void ScreenModel::before(const RowChange& change) {
    // A leaving row's name or id is read from the list at change.first, which holds that row only
    // before it goes.
    if (!m_wanted) return;
    using enum RowChange::List;
    const bool cleared = change.kind == RowChange::Kind::Cleared;
    if (change.kind != RowChange::Kind::Removed && !cleared) return;
    switch (change.list) {
    // A removed device or message is worded as dropping the oldest, with no index or key sent.
    case Devices: m_pieces.push_back({{"dropOldestDevice", true}}); break;
    case Messages: m_pieces.push_back({{cleared ? "messagesCleared" : "dropOldestMessage", true}}); break;
    case Files:
        if (cleared) m_pieces.push_back({{"filesCleared", true}});
        else m_pieces.push_back({{"fileRemoved", m_lists.files()[change.first].name}});
        break;
    case Transfers: m_pieces.push_back({{"removedTransfer", m_lists.transfers()[change.first].id}}); break;
    case PairedPhones: m_pieces.push_back({{"forgottenPhone", m_lists.pairedPhones()[change.first].keyHash}}); break;
    case AcceptedSenders:
        m_pieces.push_back({{"forgottenSender", m_lists.acceptedSenders()[change.first].address}});
        break;
    case Shared:
        if (cleared) m_pieces.push_back({{"sharedCleared", true}});
        else m_pieces.push_back({{"unshared", m_lists.shared()[change.first].id}});
        break;
    }
}

void ScreenModel::after(const RowChange& change) {
    // Every kind other than Removed and Cleared sends the row at change.first whole, as it now
    // stands.
    if (!m_wanted || change.kind == RowChange::Kind::Removed || change.kind == RowChange::Kind::Cleared) return;
    using enum RowChange::List;
    const std::size_t at = change.first;
    switch (change.list) {
    case Devices: m_pieces.push_back({{"addedDevice", m_lists.devices()[at]}}); break;
    case Messages: m_pieces.push_back({{"message", messageJson(m_lists.messages()[at])}}); break;
    case Files: m_pieces.push_back({{"file", fileJson(m_lists.files()[at])}}); break;
    case Transfers: m_pieces.push_back({{"transfer", transferJson(m_lists.transfers()[at])}}); break;
    case PairedPhones: m_pieces.push_back({{"pairedPhone", phoneJson(m_lists.pairedPhones()[at])}}); break;
    case AcceptedSenders: m_pieces.push_back({{"acceptedSender", senderJson(m_lists.acceptedSenders()[at])}}); break;
    case Shared: m_pieces.push_back({{"shared", sharedJson(m_lists.shared()[at])}}); break;
    }
}

json ScreenModel::apply(const StateUpdate& update, bool wanted) {
    // The flags live here, not in ScreenLists, so they are compared after the list pieces. If
    // isServerRunning is true and m_running is false, "running": true is added and m_running
    // becomes true; a repeated true adds nothing.
    json delta = merged(worded([&] { m_lists.apply(update); }, wanted));
    if (update.isServerRunning && *update.isServerRunning != m_running)
        delta["running"] = m_running = *update.isServerRunning;
    if (update.isConnected && *update.isConnected != m_connected)
        delta["connected"] = m_connected = *update.isConnected;
    // The flags are stored even when no delta is wanted, so a later snapshot is still right.
    return wanted ? delta : json::object();
}

void ScreenModel::restore(const History& history) {
    // No pieces are wanted, so restored rows reach a page only through snapshot.
    worded([&] { m_lists.restore(history); }, false);
}

json ScreenModel::snapshot() const {
    json messages = json::array();
    for (const ScreenLists::Message& message : m_lists.messages()) messages.push_back(messageJson(message));
    json files = json::array();
    for (const ScreenLists::File& file : m_lists.files()) files.push_back(fileJson(file));
    json transfers = json::array();
    for (const TransferRow& row : m_lists.transfers()) transfers.push_back(transferJson(row));
    json phones = json::array();
    for (const PairedPhone& phone : m_lists.pairedPhones()) phones.push_back(phoneJson(phone));
    json senders = json::array();
    for (const AcceptedSender& sender : m_lists.acceptedSenders()) senders.push_back(senderJson(sender));
    json shared = json::array();
    for (const SharedItem& item : m_lists.shared()) shared.push_back(sharedJson(item));
    // Device entries go in as ScreenLists holds them, as they do in the "addedDevice" piece.
    return {{"running", m_running},
            {"connected", m_connected},
            {"devices", m_lists.devices()},
            {"messages", std::move(messages)},
            {"files", std::move(files)},
            {"transfers", std::move(transfers)},
            {"pairedPhones", std::move(phones)},
            {"acceptedSenders", std::move(senders)},
            {"shared", std::move(shared)}};
}

json ScreenModel::clearMessages() {
    // User actions always want a delta, through worded's default.
    return merged(worded([&] { m_lists.clearMessages(); }));
}

json ScreenModel::clearFiles() {
    return merged(worded([&] { m_lists.clearFiles(); }));
}

json ScreenModel::removeFile(std::string_view name) {
    return merged(worded([&] { m_lists.removeFile(name); }));
}

// Unlike the other actions, the pieces come back unmerged: one entry for each changed row.
std::vector<json> ScreenModel::recheckMissing() {
    return worded([&] { m_lists.recheckMissing(); });
}

std::filesystem::path ScreenModel::filePath(std::string_view name) const {
    const auto row = m_lists.fileRow(name);
    // The listed path is UTF-8 text, converted here to a filesystem path.
    return row ? pathFromUtf8(m_lists.files()[*row].info.path) : std::filesystem::path();
}

std::optional<ScreenModel::HeldText> ScreenModel::message(std::int64_t id) const {
    const ScreenLists::Message* held = m_lists.message(id);
    if (!held) return std::nullopt;
    // cut() tells whether only the text's start is held, which the message route answers with 404.
    return HeldText{held->text, held->cut()};
}

}  // namespace pelnor
