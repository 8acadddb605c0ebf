#include "desktop/screen_model.hpp"

#include "files/path_text.hpp"
#include "files/picture_header.hpp"
#include "text/percent_text.hpp"
#include "text/utf8_start.hpp"

#include <algorithm>

namespace pelnor {

using nlohmann::json;

namespace {

std::string_view stageName(TransferRow::Stage stage) {
    switch (stage) {
    case TransferRow::Stage::Running: return "running";
    case TransferRow::Stage::Done: return "done";
    case TransferRow::Stage::Failed: return "failed";
    }
    return "running";
}

bool isMissing(const std::string& path) {
    std::error_code error;
    return !std::filesystem::exists(pathFromUtf8(path), error);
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
            {"stage", stageName(row.stage)}};
}

}  // namespace

json ScreenModel::messageJson(const Message& message) {
    return {{"id", message.id}, {"text", message.text}, {"bytes", message.bytes}};
}

json ScreenModel::fileJson(const File& file) {
    return {{"name", file.name},        {"path", file.info.path},         {"size", file.info.size},
            {"speed", file.info.speed}, {"maxSpeed", file.info.maxSpeed}, {"missing", file.missing},
            {"picture", namesPicture(file.name)}};
}

json ScreenModel::apply(const StateUpdate& update, bool wanted) {
    json delta = json::object();
    if (update.isServerRunning && *update.isServerRunning != m_running)
        delta["running"] = m_running = *update.isServerRunning;
    if (update.isConnected && *update.isConnected != m_connected)
        delta["connected"] = m_connected = *update.isConnected;
    if (update.dropsOldestDevice && !m_devices.empty()) {
        m_devices.pop_front();
        delta["dropOldestDevice"] = true;
    }
    if (update.addedDevice) {
        m_devices.push_back(*update.addedDevice);
        delta["addedDevice"] = *update.addedDevice;
    }
    if (update.appendedMessage) {
        delta.update(
            appendMessage(*update.appendedMessage, update.messageId, static_cast<std::int64_t>(update.messageBytes)));
    }
    if (update.storedFile) delta.update(storeFile(update.storedFile->first, update.storedFile->second));
    if (update.messagesCleared) delta.update(clearMessages());
    if (update.filesCleared) delta.update(clearFiles());
    if (update.removedFile) delta.update(removeFile(*update.removedFile));
    if (update.transfer) {
        m_transfers.insert_or_assign(update.transfer->id, *update.transfer);
        if (wanted) delta["transfer"] = transferJson(*update.transfer);
    }
    if (update.removedTransfer && m_transfers.erase(update.removedTransfer) > 0)
        delta["removedTransfer"] = update.removedTransfer;
    return wanted ? delta : json::object();
}

json ScreenModel::appendMessage(std::string_view text, std::int64_t id, std::int64_t bytes) {
    json delta = json::object();
    const std::string_view start = utf8Start(text, textPreviewBytes);
    if (start.size() < text.size()) bytes = std::max(bytes, static_cast<std::int64_t>(text.size()));
    Message message{.id = id != 0 ? id : --m_lastOwnId, .text = std::string(start), .bytes = bytes};
    if (m_messages.size() >= m_maxMessages && !m_messages.empty()) {
        m_messages.pop_front();
        delta["dropOldestMessage"] = true;
    }
    delta["message"] = messageJson(message);
    m_messages.push_back(std::move(message));
    return delta;
}

json ScreenModel::storeFile(const std::string& name, const FileInfo& info) {
    File file{.name = name, .info = info, .missing = isMissing(info.path)};
    json delta = {{"file", fileJson(file)}};
    if (const auto known = m_fileRow.find(name); known != m_fileRow.end()) {
        m_files[known->second] = std::move(file);
    } else {
        m_fileRow.emplace(name, m_files.size());
        m_files.push_back(std::move(file));
    }
    return delta;
}

void ScreenModel::restore(const History& history) {
    for (const StoredMessage& message : history.messages)
        appendMessage(message.preview, message.id, message.cut() ? message.bytes : 0);
    for (const StoredFile& file : history.files) storeFile(file.name, file.info);
}

json ScreenModel::snapshot() const {
    json messages = json::array();
    for (const Message& message : m_messages) messages.push_back(messageJson(message));
    json files = json::array();
    for (const File& file : m_files) files.push_back(fileJson(file));
    json transfers = json::array();
    for (const auto& [id, row] : m_transfers) transfers.push_back(transferJson(row));
    return {{"running", m_running},      {"connected", m_connected},
            {"devices", m_devices},      {"messages", std::move(messages)},
            {"files", std::move(files)}, {"transfers", std::move(transfers)}};
}

json ScreenModel::clearMessages() {
    if (m_messages.empty()) return json::object();
    m_messages.clear();
    return {{"messagesCleared", true}};
}

json ScreenModel::clearFiles() {
    if (m_files.empty()) return json::object();
    m_files.clear();
    m_fileRow.clear();
    return {{"filesCleared", true}};
}

json ScreenModel::removeFile(std::string_view name) {
    const auto known = m_fileRow.find(std::string(name));
    if (known == m_fileRow.end()) return json::object();
    const std::size_t row = known->second;
    m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(row));
    m_fileRow.erase(known);
    for (auto& [_, at] : m_fileRow)
        if (at > row) --at;
    return {{"fileRemoved", std::string(name)}};
}

std::vector<json> ScreenModel::recheckMissing() {
    std::vector<json> deltas;
    for (File& file : m_files) {
        const bool missing = isMissing(file.info.path);
        if (missing == file.missing) continue;
        file.missing = missing;
        deltas.push_back({{"file", fileJson(file)}});
    }
    return deltas;
}

std::filesystem::path ScreenModel::filePath(std::string_view name) const {
    const auto known = m_fileRow.find(std::string(name));
    return known == m_fileRow.end() ? std::filesystem::path() : pathFromUtf8(m_files[known->second].info.path);
}

std::optional<ScreenModel::HeldText> ScreenModel::message(std::int64_t id) const {
    const auto found = std::ranges::find(m_messages, id, &Message::id);
    if (found == m_messages.end()) return std::nullopt;
    return HeldText{found->text, found->bytes > static_cast<std::int64_t>(found->text.size())};
}

}  // namespace pelnor
