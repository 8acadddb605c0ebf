// Linux: org.freedesktop.Notifications on the session bus. A click on a note
// arrives as ActionInvoked(id, "default") for the id that Notify returned.

#include "desktop_notifier.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QVariantMap>

#include <deque>

namespace pelnor {
namespace {

constexpr auto notificationsService = "org.freedesktop.Notifications";
constexpr auto notificationsPath = "/org/freedesktop/Notifications";
// The ids remembered for clicks; older notes have long left the screen.
constexpr std::size_t rememberedNotes = 64;

class DBusDesktopNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    DBusDesktopNotifier() {
        // Any sender: the server's unique name changes when it restarts, and
        // only the ids this program was given are acted on.
        QDBusConnection::sessionBus().connect(QString(), notificationsPath, notificationsService, "ActionInvoked", this,
                                              SLOT(actionInvoked(uint, QString)));
        QDBusConnection::sessionBus().connect(QString(), notificationsPath, notificationsService, "NotificationClosed",
                                              this, SLOT(notificationClosed(uint, uint)));
    }

    void notify(const QString& summary, const QString& body) override {
        QDBusMessage call =
            QDBusMessage::createMethodCall(notificationsService, notificationsPath, notificationsService, "Notify");
        // "default" is the click on the note itself; its label is rarely shown.
        call << QString("Pelnor") << uint(0) << QString() << summary << body << QStringList{"default", m_label}
             << QVariantMap{} << int(-1);
        // Not awaited: a desktop without a notification server shows nothing.
        auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
            const QDBusPendingReply<uint> reply = *done;
            if (reply.isValid()) remember(reply.value());
            done->deleteLater();
        });
    }

    void setActivationHandler(const QString& label, std::function<void()> handler) override {
        m_label = label;
        m_activate = std::move(handler);
    }

private slots:
    void actionInvoked(uint id, const QString& action) {
        if (action != "default" || !forget(id)) return;
        if (m_activate) m_activate();
    }
    void notificationClosed(uint id, uint) { forget(id); }

private:
    void remember(uint id) {
        m_ids.push_back(id);
        if (m_ids.size() > rememberedNotes) m_ids.pop_front();
    }
    bool forget(uint id) {
        for (auto it = m_ids.begin(); it != m_ids.end(); ++it) {
            if (*it == id) {
                m_ids.erase(it);
                return true;
            }
        }
        return false;
    }

    std::deque<uint> m_ids;
    QString m_label;
    std::function<void()> m_activate;
};

}  // namespace

std::unique_ptr<DesktopNotifier> makeSystemDesktopNotifier() { return std::make_unique<DBusDesktopNotifier>(); }

}  // namespace pelnor

#include "desktop_notifier_linux.moc"
