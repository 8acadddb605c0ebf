/*
 * Carries the service's updates into Qt properties and list models on the UI thread. apply()
 * copies each field the update holds and emits that field's signal only when the value really
 * differs. It then hands the whole update to the shared ScreenLists. Row changes come back from
 * the lists through before() and after(), and model() routes each one to the model of its list.
 * restore() passes the kept history to the same lists.
 */
#include "screen_state.hpp"

namespace pelnor {

ScreenState::ScreenState(QObject* parent) : QObject(parent) {}

namespace {

template <typename T, typename Signal>
void assign(ScreenState* self, T& field, const std::optional<T>& value, Signal changed) {
    // An absent field, or one equal to the current value, changes nothing and stays silent, so an
    // update repeating progress 0.5 emits no progressChanged.
    if (!value || field == *value) return;
    field = *value;
    emit(self->*changed)();
}

void assignText(ScreenState* self, QString& field, const std::optional<std::string>& value,
                void (ScreenState::*changed)()) {
    if (!value) return;
    // Converted before comparing, so an update carrying the text already shown emits nothing.
    const QString text = QString::fromStdString(*value);
    if (field == text) return;
    field = text;
    emit(self->*changed)();
}

}  // namespace

void ScreenState::apply(const StateUpdate& update) {
    // The fields first, then the lists: a view reacting to one sees the others current.
    assign(this, m_isServerRunning, update.isServerRunning, &ScreenState::isServerRunningChanged);
    assign(this, m_isConnected, update.isConnected, &ScreenState::isConnectedChanged);
    assign(this, m_isReceivingFile, update.isReceivingFile, &ScreenState::isReceivingFileChanged);
    assignText(this, m_receivingFile, update.receivingFile, &ScreenState::receivingFileChanged);
    assign(this, m_progress, update.progress, &ScreenState::progressChanged);
    assignText(this, m_transferSpeed, update.transferSpeed, &ScreenState::transferSpeedChanged);
    assignText(this, m_maxSpeed, update.maxSpeed, &ScreenState::maxSpeedChanged);
    m_lists.apply(update);
}

void ScreenState::restore(const History& history) { m_lists.restore(history); }

ScreenListModel& ScreenState::model(RowChange::List list) {
    switch (list) {
    case RowChange::List::Devices: return m_devices;
    case RowChange::List::Messages: return m_messages;
    case RowChange::List::Files: return m_files;
    case RowChange::List::Transfers: return m_transfers;
    case RowChange::List::PairedPhones: return m_pairedPhones;
    case RowChange::List::Shared: return m_shared;
    case RowChange::List::AcceptedSenders: return m_acceptedSenders;
    }
    return m_devices;
}

}  // namespace pelnor
