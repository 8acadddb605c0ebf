#pragma once
// What the window is asked to show once, on the UI thread, carried to the
// QML side as signals: the notice, a message bar, the send and settings
// dialogs, and the core's questions about senders that are not paired, each
// answered once. The phones' file offers wait in their own queue here too.
// What the window shows lasting is ScreenState's; what the user's clicks
// do, ScreenActions'.

#include "frontend.hpp"
#include "offer_queue.hpp"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

namespace pelnor {

class ScreenRequests : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(pelnor::OfferQueue* offers READ offers CONSTANT)

public:
    explicit ScreenRequests(QObject* parent = nullptr) : QObject(parent) {}

    // The phones' file offers, each with its dialog.
    OfferQueue* offers() { return &m_offers; }

    void showNotice() { emit noticeRequested(); }
    // From the tray's menu: the send dialog, the settings dialog.
    void showSendDialog() { emit sendDialogRequested(); }
    void showSettings() { emit settingsRequested(); }
    void showMessageBar(const QString& text, bool success = false) { emit messageBarRequested(text, success); }

    // Opens a question about a sender that is not paired; `done` runs once.
    void askSender(const SenderQuestion& question, std::function<void(SenderAnswer)> done);
    // The dialog of question `id` closed with this answer: 0 decline, 1
    // accept, 2 always accept from its address.
    Q_INVOKABLE void answerQuestion(int id, int answer);
    // The core withdrew its question `coreId` (SenderQuestion::id): the
    // dialog closes and the question answers decline.
    void withdrawQuestion(std::uint64_t coreId);

signals:
    void noticeRequested();
    void sendDialogRequested();
    void settingsRequested();
    void messageBarRequested(const QString& text, bool success);
    // The question's headline, worded here ("<address> wants to send a
    // text"), then a text's first line (may be empty).
    void senderAsked(int id, const QString& address, const QString& headline, const QString& firstLine);
    // The dialog of question `id` is to close without an answer of its own.
    void questionWithdrawn(int id);

private:
    // "<address> wants to send a file (2.0 MB)", in the window's language.
    static QString questionHeadline(const SenderQuestion& question);

    OfferQueue m_offers;

    int m_nextQuestionId = 1;
    struct PendingQuestion {
        std::uint64_t coreId;
        std::function<void(SenderAnswer)> done;
    };
    std::map<int, PendingQuestion> m_questions;
};

}  // namespace pelnor
