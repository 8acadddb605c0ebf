#pragma once
// The user's settings, kept with QSettings in an INI file in the user's
// config directory ($XDG_CONFIG_HOME/pelnor/pelnor.conf). The service reads
// the Downloads folder and the link setting once, at start: a changed folder
// takes effect at the next start, so a transfer in flight never moves.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include "desktop/desktop_page.hpp"
#include "stored_settings.hpp"

#include <filesystem>

namespace pelnor {

// Where the autostart entry lives, for this user. The settings file and
// what the service takes from it: stored_settings.hpp.
QString autostartFile();

class Settings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Settings come from the application")
    Q_PROPERTY(bool startAtLogin READ startAtLogin WRITE setStartAtLogin NOTIFY changed)
    Q_PROPERTY(bool keepRunning READ keepRunning WRITE setKeepRunning NOTIFY changed)
    Q_PROPERTY(bool openLinks READ openLinks WRITE setOpenLinks NOTIFY changed)
    Q_PROPERTY(QString downloadFolder READ downloadFolder NOTIFY changed)
    Q_PROPERTY(QString unpairedSenders READ unpairedSenders WRITE setUnpairedSenders NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(bool restartNeeded READ restartNeeded NOTIFY changed)

public:
    // `launchCommand` is the program the autostart entry starts.
    Settings(QString file, QString autostartFile, QString launchCommand, QObject* parent = nullptr);

    // Start with the session, hidden in the tray: the autostart entry exists.
    bool startAtLogin() const;
    void setStartAtLogin(bool on);
    // Closing the window hides it while a tray is there (default on).
    bool keepRunning() const;
    void setKeepRunning(bool on);
    // Links from phones open on the desktop (default on); takes effect at the next start.
    bool openLinks() const;
    void setOpenLinks(bool on);
    // What a phone that is not paired meets: "ask", "receive" or "refuse"
    // (the rule of storedUnpairedSenders); the service takes a change at once.
    QString unpairedSenders() const;
    void setUnpairedSenders(const QString& choice);
    // The window's language, a code of shippedLanguages, or "" for the
    // desktop's (also what a file without the key holds); takes effect at
    // the next start.
    QString language() const;
    void setLanguage(const QString& code);
    // The choices: {code, name} for the desktop's own, then each shipped
    // language in its own name.
    QVariantList languages() const;
    // Where received files go (default: Downloads), as stored.
    QString downloadFolder() const;
    // Whether a stored choice differs from what the running service uses.
    bool restartNeeded() const;

    // Whether the window was ever closed to the tray (its notice is shown once).
    bool closedToTrayBefore() const;
    void noteClosedToTray();

    // Stores `folder` as the Downloads folder if it is a directory this user
    // can write to; answers "" when it is taken, else why not.
    Q_INVOKABLE QString chooseDownloadFolder(const QUrl& folder);
    // The desktop's folder chooser; a choice is taken as chooseDownloadFolder
    // takes it, a refused one reported by folderRefused.
    Q_INVOKABLE void pickDownloadFolder();

    // The same settings for the desktop page: read and changed on the
    // service's thread (each call opens the file anew, as every accessor
    // here does), with the same checks and texts; the window hears of each
    // change (changed) and a restart through its own event loop.
    PageSettings forDesktopPage();

    // Ends Pelnor and starts it again (the caller of the event loop does,
    // once everything has stopped; see restartRequested).
    Q_INVOKABLE void restart();
    bool restartRequested() const { return m_restartRequested; }

signals:
    void changed();
    void folderRefused(const QString& reason);

private:
    // The changes themselves, without telling anyone: any thread. Each
    // answers whether it changed something, or (takeFolder) why it did not.
    bool storeStartAtLogin(bool on) const;
    bool storeSwitch(const char* key, bool on) const;
    bool storeUnpairedSenders(const QString& choice) const;
    QString takeFolder(const QString& path) const;

    QString m_file;
    QString m_autostartFile;
    QString m_launchCommand;
    QString m_startFolder;  // what the service took at start
    bool m_startOpenLinks;
    QString m_startLanguage;
    bool m_restartRequested = false;
};

}  // namespace pelnor
