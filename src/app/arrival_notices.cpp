#include "arrival_notices.hpp"

#include "desktop_notifier.hpp"

#include <QCoreApplication>
#include <QWindow>

namespace pelnor {
namespace {

// One line of at most noticeTextLength characters, never cutting a surrogate pair.
QString shortened(const QString& text) {
    const QString line = text.simplified();
    if (line.size() <= noticeTextLength) return line;
    qsizetype cut = noticeTextLength - 1;
    if (line.at(cut - 1).isHighSurrogate()) --cut;
    return line.left(cut) + QChar(0x2026);
}

}  // namespace

ArrivalNotices::ArrivalNotices(DesktopNotifier& notifier, QWindow& window) : m_notifier(notifier), m_window(window) {
    //: A notification's action that brings the window forward
    m_notifier.setActivationHandler(QCoreApplication::translate("pelnor::ArrivalNotices", "Open"),
                                    [window = &m_window] {
                                        window->show();
                                        window->raise();
                                        window->requestActivate();
                                    });
}

void ArrivalNotices::updateArrived(const StateUpdate& update) {
    // An upload's completion also appends its "Received file: …" line: the file decides.
    if (update.storedFile) {
        notifyWhileInactive(QCoreApplication::translate("pelnor::ArrivalNotices", "Received file: %1")
                                .arg(QString::fromStdString(update.storedFile->first)));
    } else if (update.appendedMessage) {
        notifyWhileInactive(QCoreApplication::translate("pelnor::ArrivalNotices", "Received message: %1")
                                .arg(shortened(QString::fromStdString(*update.appendedMessage))));
    }
}

void ArrivalNotices::callHistorySaved(const QString& bar) { notifyWhileInactive(bar); }

void ArrivalNotices::notifyWhileInactive(const QString& summary) {
    if (m_window.isActive()) return;
    m_notifier.notify(summary, QString());
}

}  // namespace pelnor
