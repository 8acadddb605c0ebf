#pragma once
// What the window shows, kept by the core for the desktop page: the flags,
// and the devices, the received texts and files, the uploads in progress,
// the paired phones, the addresses always accepted and the shared items as
// ScreenLists keeps them (the lists' rules are all there; this only words
// their row changes). It reads as JSON: a whole snapshot for a page that
// connects, and for each change the delta that brings a page's copy up to
// date. Runs on the service's loop; no locks.

#include "history/history_store.hpp"
#include "screen_lists.hpp"
#include "state_update.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelnor {

class ScreenModel final : private ScreenLists::Watcher {
public:
    explicit ScreenModel(std::size_t maxMessages = HistoryLimits{}.messages) : m_lists(maxMessages, this) {}
    ScreenModel(const ScreenModel&) = delete;
    ScreenModel& operator=(const ScreenModel&) = delete;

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
    // Words each change of the lists as a piece of a delta, while one is wanted.
    void before(const RowChange& change) override;
    void after(const RowChange& change) override;
    // The pieces `act` makes the lists tell, one per change, none unless `wanted`.
    template <typename Act>
    std::vector<nlohmann::json> worded(Act act, bool wanted = true);

    ScreenLists m_lists;
    bool m_running = false;
    bool m_connected = false;
    bool m_wanted = false;
    std::vector<nlohmann::json> m_pieces;
};

}  // namespace pelnor
