#pragma once
// The screen's own actions, run on the user's clicks: copy and open a
// message, reveal, share and delete a file, clear the lists, forget or
// rename a paired phone, remove an address always accepted, share files and
// texts with the paired phones, and hand out the companion app ("Get App").
// Outcomes are message bars (through ScreenRequests) and diagnostic log lines.
// UI thread only.

#include "log.hpp"
#include "sharing/shared_items.hpp"
#include "state_update.hpp"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>

class QFileDialog;

namespace pelnor {

class DesktopServices;
class HistoryStore;
class ScreenRequests;
class ScreenState;
class Service;

class ScreenActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool preparingApp READ preparingApp NOTIFY preparingAppChanged)

public:
    // apkAsset: the packaged companion app (a Qt resource path in the application).
    ScreenActions(ScreenState& state, ScreenRequests& requests, DesktopServices& services, const Log& log,
                  QString apkAsset, QObject* parent = nullptr);

    // Clears, deletions and removals reach `store` too (which must outlive
    // the actions).
    void keepHistoryIn(HistoryStore& store) { m_history = &store; }
    // Where the user's changes to the lists go besides the history (the
    // service, for the desktop page).
    void tellChangesTo(std::function<void(StateUpdate)> told) { m_told = std::move(told); }
    // Where the changes to pairing go (the service): a phone to forget or
    // rename (by its key's hash), an address no longer always accepted.
    struct PairingCalls {
        std::function<void(std::string keyHash)> forgetPhone;
        std::function<void(std::string keyHash, std::string name)> renamePhone;
        std::function<void(std::string address)> forgetSender;
    };
    void changePairingThrough(PairingCalls calls) { m_pairing = std::move(calls); }
    // Where sharing with the paired phones goes (which must outlive the
    // actions' calls); without it nothing is shared.
    void shareThrough(Service& service) { m_sharing = &service; }

    // While the companion app is being copied (the progress dialog is open).
    bool preparingApp() const { return m_preparingApp; }

    // Copies the text of the messages' `row` whole: a long one read from the
    // history (one row by its id); where the history no longer has it, what
    // the row holds of it.
    Q_INVOKABLE void copyMessage(int row);
    // Opens the text with the default handler when the desktop can; shows nothing.
    Q_INVOKABLE void openLink(const QString& text);
    Q_INVOKABLE void openFile(const QString& path);
    Q_INVOKABLE void shareFile(const QString& path);
    // Deletes the file; only a deleted file leaves the list. The dialog closes either way.
    Q_INVOKABLE void deleteFile(const QString& name, const QString& path);
    // A file that is gone from its path leaves the list; nothing is deleted.
    Q_INVOKABLE void removeFromList(const QString& name);
    Q_INVOKABLE void clearMessages();
    Q_INVOKABLE void clearFiles();
    // The paired phone leaves the list at once, and the service forgets it:
    // its key stops working on its next request.
    Q_INVOKABLE void forgetPhone(const QString& keyHash);
    // Shares the files of these local URLs (a drop, the chooser) in place,
    // or a text, with the paired phones; the list shows them once the
    // service has them, and a refusal is a message bar. Other URLs are left
    // out.
    Q_INVOKABLE void shareUrls(const QList<QUrl>& urls);
    Q_INVOKABLE void shareText(const QString& text);
    // The desktop's file chooser, several files at once; the chosen are shared.
    Q_INVOKABLE void chooseFilesToShare();
    // The same chooser, raised for a page that asks for it: `chosen` gets
    // the chosen files' paths (UTF-8), and is not called when cancelled.
    // One chooser at a time: while one is open, it comes forward instead.
    void chooseFiles(std::function<void(std::vector<std::string> utf8Paths)> chosen);
    Q_INVOKABLE void unshare(const QString& id);
    Q_INVOKABLE void unshareAll();
    // Looks at the shared files on the disk again.
    Q_INVOKABLE void recheckShared();
    // The service renames the phone (the name cut and cleaned as a proposed
    // one is; nothing left keeps the old one); every face shows it.
    Q_INVOKABLE void renamePhone(const QString& keyHash, const QString& name);
    // The address leaves the list at once and is no longer always accepted:
    // its next send meets the setting again.
    Q_INVOKABLE void forgetSender(const QString& address);
    // "Get App": copies the companion app once into Downloads/Pelnor, then reveals it.
    Q_INVOKABLE void openApkFolder();

    // <the user's Downloads>/Pelnor/android_pelnor.apk (defaultDownloadDirectory),
    // wherever received files go: the app has a place of its own.
    std::filesystem::path apkTarget() const;

signals:
    void preparingAppChanged();
    // Emitted after the companion app copy ended, whatever the outcome.
    void apkFolderDone();

private:
    ScreenState& m_state;
    ScreenRequests& m_requests;
    DesktopServices& m_services;
    const Log& m_log;
    QString m_apkAsset;
    bool m_preparingApp = false;
    HistoryStore* m_history = nullptr;
    std::function<void(StateUpdate)> m_told;
    PairingCalls m_pairing;
    Service* m_sharing = nullptr;
    QPointer<QFileDialog> m_chooser;  // the share chooser while it is open

    void setPreparingApp(bool preparing);
    void revealApk();
    // Shows the service's refusal, which comes on its thread.
    std::function<void(ShareRefusal)> refusalBar();
    // "Not a file that can be shared: a.txt", in the window's language.
    static QString refusalText(const ShareRefusal& refusal);
};

}  // namespace pelnor
