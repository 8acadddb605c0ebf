#pragma once
// What the window shows, kept by the core for the desktop page: the flags,
// the devices, the received texts and files, and the uploads in progress,
// with the window's rules (a text's row holds at most its start, a file of a
// known name keeps its row, the oldest text leaves beyond the bound). It
// reads as JSON: a whole snapshot for a page that connects, and for each
// change the delta that brings a page's copy up to date. Runs on the
// service's loop; no locks.

#include "history/history_store.hpp"
#include "state_update.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelnor {

class ScreenModel {
public:
    explicit ScreenModel(std::size_t maxMessages = HistoryLimits{}.messages) : m_maxMessages(maxMessages) {}

    // The update's changes to what is shown, as a delta; an empty object
    // when it changed nothing shown, or when no delta is `wanted` (no page
    // is open: an upload's progress then costs no JSON).
    nlohmann::json apply(const StateUpdate& update, bool wanted = true);
    // The kept history, oldest first, listed as if it had just arrived.
    void restore(const History& history);

    // Everything shown, for a page that has just connected.
    nlohmann::json snapshot() const;

    // The user's changes; each returns its delta (empty when nothing changed).
    nlohmann::json clearMessages();
    nlohmann::json clearFiles();
    nlohmann::json removeFile(std::string_view name);
    // Looks again which files are gone from their paths; the rows that
    // changed, as deltas.
    std::vector<nlohmann::json> recheckMissing();

    // The path of the file listed under `name`; empty when none is.
    std::filesystem::path filePath(std::string_view name) const;
    // A text as the row holds it (its start when cut); none for an unknown id.
    struct HeldText {
        std::string text;
        bool cut = false;
    };
    std::optional<HeldText> message(std::int64_t id) const;

private:
    struct Message {
        std::int64_t id;     // the history's, or a negative number of ours when not kept
        std::string text;    // at most textPreviewBytes
        std::int64_t bytes;  // the whole length when `text` is only its start, else 0
    };
    struct File {
        std::string name;
        FileInfo info;
        bool missing = false;
    };

    nlohmann::json appendMessage(std::string_view text, std::int64_t id, std::int64_t bytes);
    nlohmann::json storeFile(const std::string& name, const FileInfo& info);
    static nlohmann::json messageJson(const Message& message);
    static nlohmann::json fileJson(const File& file);

    std::size_t m_maxMessages;
    bool m_running = false;
    bool m_connected = false;
    std::deque<std::string> m_devices;
    std::deque<Message> m_messages;
    std::int64_t m_lastOwnId = 0;  // counts down: ids of texts the history does not keep
    std::vector<File> m_files;
    std::unordered_map<std::string, std::size_t> m_fileRow;  // kept in step with m_files
    std::map<std::uint64_t, TransferRow> m_transfers;        // by id: in order of their start
};

}  // namespace pelnor
