/*
 * Folds each core update into a TrayStatus on the service's loop and posts the resulting tooltip,
 * and any note, to the tray's thread.
 */
#include "tray_frontend.hpp"

#include "texts.hpp"
#include "tray_icon.hpp"

namespace pelnor {

TrayFrontend::TrayFrontend(TrayIcon& tray, std::function<void(const TrayNote&)> note)
    : m_tray(tray), m_note(std::move(note)) {}

void TrayFrontend::update(const StateUpdate& update) {
    std::optional<TrayNote> note = m_status.apply(update);
    // Tooltip and note are computed here and moved into the work, so each update posts its own
    // call.
    m_tray.post([this, tooltip = m_status.tooltip(), note = std::move(note)] {
        m_tray.setTooltip(tooltip);
        if (note) m_note(*note);
    });
}

void TrayFrontend::callHistorySaved(const SavedCallHistory& saved) {
    TrayNote note{"Pelnor", std::string(texts::receivedCallHistory) + std::to_string(saved.calls) +
                                std::string(texts::callHistoryEntries)};
    m_tray.post([this, note = std::move(note)] { m_note(note); });
}

}  // namespace pelnor
