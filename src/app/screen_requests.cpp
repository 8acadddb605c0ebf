/*
 * Keeps the core's open sender questions in a map keyed by an int id of the window's own, counted
 * up from 1, and passes that id to QML with senderAsked. A question leaves the map before its
 * callback runs, whether answered through answerQuestion or withdrawn through withdrawQuestion, so
 * each `done` runs at most once and a late answer for an id that is gone is ignored.
 */
#include "screen_requests.hpp"

#include "languages.hpp"
#include "upload/format_file_size.hpp"

#include <QStringList>

#include <algorithm>

namespace pelnor {

// "<address> wants to send a file (2.0 MB)", in the window's language.
QString ScreenRequests::questionHeadline(const SenderQuestion& question) {
    using Kind = SenderQuestion::Kind;
    const QString address = QString::fromStdString(question.address);
    switch (question.kind) {
    case Kind::text: return tr("%1 wants to send a text").arg(address);
    case Kind::callHistory: return tr("%1 wants to send its call history").arg(address);
    case Kind::offer: {
        // An offer names at most three files: five names give "a, b, c and 2 more".
        constexpr std::size_t named = 3;
        const auto& names = question.fileNames;
        QStringList shown;
        for (std::size_t i = 0; i < names.size() && i < named; ++i) shown.append(QString::fromStdString(names[i]));
        if (names.size() <= named) return tr("%1 wants to send files: %2").arg(address, shown.join(", "));
        return tr("%1 wants to send files: %2 and %n more", "", int(names.size() - named))
            .arg(address, shown.join(", "));
    }
    // A single file falls through to the headline built after the switch.
    case Kind::file: break;
    }
    if (!question.fileNames.empty()) {
        const QString name = QString::fromStdString(question.fileNames.front());
        return tr("%1 wants to send %2 (%3)")
            .arg(address, name, localFigure(QString::fromStdString(formatFileSize(question.size))));
    }
    // With no file name and no positive size, the headline gives no size.
    if (question.size <= 0) return tr("%1 wants to send a file").arg(address);
    return tr("%1 wants to send a file (%2)")
        .arg(address, localFigure(QString::fromStdString(formatFileSize(question.size))));
}

void ScreenRequests::askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done) {
    const int id = m_nextQuestionId++;
    m_questions.emplace(id, PendingQuestion{question.id, std::move(done)});
    emit senderAsked(id, QString::fromStdString(question.address), questionHeadline(question),
                     QString::fromStdString(question.firstLine));
}

void ScreenRequests::answerQuestion(int id, int answer) {
    auto pending = m_questions.find(id);
    if (pending == m_questions.end()) return;
    // done is moved out and the entry erased before it runs, so a call made from inside done finds
    // no entry.
    auto done = std::move(pending->second.done);
    m_questions.erase(pending);
    // 1 accepts, 2 always accepts; any other number, out of range ones included, declines.
    done(answer == 1 ? SenderAnswer::accept : answer == 2 ? SenderAnswer::alwaysAccept : SenderAnswer::decline);
}

void ScreenRequests::withdrawQuestion(std::uint64_t coreId) {
    // A linear search, as the map is keyed by the window's ids; with two entries of the same
    // coreId, the lowest window id is withdrawn.
    const auto pending = std::find_if(m_questions.begin(), m_questions.end(),
                                      [coreId](const auto& entry) { return entry.second.coreId == coreId; });
    if (pending == m_questions.end()) return;
    const int id = pending->first;
    auto done = std::move(pending->second.done);
    m_questions.erase(pending);
    // The dialog is told to close before done answers decline.
    emit questionWithdrawn(id);
    done(SenderAnswer::decline);
}

}  // namespace pelnor
