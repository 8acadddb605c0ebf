#include "screen_state.hpp"

#include "languages.hpp"
#include "upload/format_file_size.hpp"

#include <algorithm>

namespace pelnor {

ScreenState::ScreenState(QObject* parent) : QObject(parent) {}

namespace {

template <typename T, typename Signal>
void assign(ScreenState* self, T& field, const std::optional<T>& value, Signal changed) {
    if (!value || field == *value) return;
    field = *value;
    emit(self->*changed)();
}

void assignText(ScreenState* self, QString& field, const std::optional<std::string>& value,
                void (ScreenState::*changed)()) {
    if (!value) return;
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

// "<address> wants to send a file (2.0 MB)", in the window's language.
QString ScreenState::questionHeadline(const SenderQuestion& question) {
    using Kind = SenderQuestion::Kind;
    const QString address = QString::fromStdString(question.address);
    switch (question.kind) {
    case Kind::text: return tr("%1 wants to send a text").arg(address);
    case Kind::callHistory: return tr("%1 wants to send its call history").arg(address);
    case Kind::offer: {
        constexpr std::size_t named = 3;
        const auto& names = question.fileNames;
        QStringList shown;
        for (std::size_t i = 0; i < names.size() && i < named; ++i) shown.append(QString::fromStdString(names[i]));
        if (names.size() <= named) return tr("%1 wants to send files: %2").arg(address, shown.join(", "));
        return tr("%1 wants to send files: %2 and %n more", "", int(names.size() - named))
            .arg(address, shown.join(", "));
    }
    case Kind::file: break;
    }
    if (!question.fileNames.empty()) {
        const QString name = QString::fromStdString(question.fileNames.front());
        return tr("%1 wants to send %2 (%3)")
            .arg(address, name, localFigure(QString::fromStdString(formatFileSize(question.size))));
    }
    if (question.size <= 0) return tr("%1 wants to send a file").arg(address);
    return tr("%1 wants to send a file (%2)")
        .arg(address, localFigure(QString::fromStdString(formatFileSize(question.size))));
}

void ScreenState::askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) {
    const int id = m_nextQuestionId++;
    m_questions.emplace(id, PendingQuestion{question.id, std::move(done)});
    emit senderAsked(id, QString::fromStdString(question.address), questionHeadline(question),
                     QString::fromStdString(question.firstLine));
}

void ScreenState::answerQuestion(int id, int answer) {
    auto pending = m_questions.find(id);
    if (pending == m_questions.end()) return;
    auto done = std::move(pending->second.done);
    m_questions.erase(pending);
    done(answer == 1 ? SenderAnswer::accept : answer == 2 ? SenderAnswer::alwaysAccept : SenderAnswer::decline);
}

void ScreenState::withdrawQuestion(std::uint64_t coreId) {
    const auto pending = std::find_if(m_questions.begin(), m_questions.end(),
                                      [coreId](const auto& entry) { return entry.second.coreId == coreId; });
    if (pending == m_questions.end()) return;
    const int id = pending->first;
    auto done = std::move(pending->second.done);
    m_questions.erase(pending);
    emit questionWithdrawn(id);
    done(SenderAnswer::decline);
}

}  // namespace pelnor
