/*
 * Folds the core's updates into a TrayStatus on the service's loop and hands the tooltip and notes
 * to the tray's thread. The newest pending tooltip and note wait under the mutex, and at most one
 * posted call carries them over.
 */
#include "tray_frontend.hpp"

#include "texts.hpp"

namespace pelnor {

TrayFrontend::TrayFrontend(Tray tray) : m_tray(std::move(tray)) {}

void TrayFrontend::update(const StateUpdate& update) {
    std::optional<TrayNote> note = m_status.apply(update);
    show(m_status.tooltip(), std::move(note));
}

void TrayFrontend::callHistorySaved(const SavedCallHistory& saved) {
    note({"Pelnor", std::string(texts::receivedCallHistory) + std::to_string(saved.calls) +
                        std::string(texts::callHistoryEntries)});
}

// An empty tooltip leaves any tooltip still pending in place.
void TrayFrontend::note(TrayNote note) { show(std::nullopt, std::move(note)); }

void TrayFrontend::show(std::optional<std::string> tooltip, std::optional<TrayNote> note) {
    {
        const std::lock_guard lock(m_mutex);
        if (tooltip) m_tooltip = std::move(tooltip);
        if (note) m_pendingNote = std::move(note);
        // A call already queued will take what was just stored, so posting again would only repeat
        // it.
        if (m_queued) return;
        m_queued = true;
    }
    m_tray.post([this] {
        std::optional<std::string> tooltip;
        std::optional<TrayNote> note;
        {
            const std::lock_guard lock(m_mutex);
            // Taken out and m_queued cleared under the lock, so a later show() posts anew; the
            // tray is then called outside the lock.
            tooltip.swap(m_tooltip);
            note.swap(m_pendingNote);
            m_queued = false;
        }
        if (tooltip) m_tray.setTooltip(*tooltip);
        if (note) m_tray.note(*note);
    });
}

}  // namespace pelnor
