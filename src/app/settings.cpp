/*
 * Reads and writes the user's settings in an INI file through QSettings, opening the file anew on
 * each access so that the window and the service's thread read the same values. Start-at-login is
 * not in the file: it is the presence of a desktop autostart entry, written whole with an escaped
 * Exec line. The constructor records the folder, link switch and language as they were at start,
 * and restartNeeded compares the file against them. Each public setter uses a private store
 * function that reports whether anything changed, and emits changed only then.
 */
#include "settings.hpp"

#include "config.hpp"
#include "languages.hpp"
#include "texts.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>

namespace pelnor {
namespace {

constexpr auto keepRunningKey = "keepRunning";
constexpr auto openLinksKey = "openLinks";
constexpr auto downloadFolderKey = "downloadFolder";
constexpr auto languageKey = "language";
constexpr auto closedToTrayKey = "closedToTrayBefore";

QString configFolder() { return QString::fromStdString(configHome().string()); }

QString defaultFolder() { return QString::fromStdString(defaultDownloadDirectory().string()); }

QString storedFolder(const QSettings& settings) {
    const QString folder = settings.value(downloadFolderKey).toString();
    // An empty stored value counts as unset, so both a missing key and an empty one give the
    // default Downloads folder.
    return folder.isEmpty() ? defaultFolder() : folder;
}

// One argument of an Exec command line: quoted when it holds a character the
// entry format reserves (inside the quotes, ", `, $ and \ take a backslash),
// and a literal % written %%.
QString execArgument(const QString& argument) {
    // Any of these in the argument forces quoting, so /opt/my app/pelnor, which has a space, is
    // written "/opt/my app/pelnor".
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Percent signs are doubled before any quoting, so a path with 50% holds 50%% in either form.
    QString written = QString(argument).replace('%', "%%");
    if (std::none_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); })) return written;
    // The backslash is escaped first; escaping it after the quote would double the backslash just
    // added before it.
    for (const char* special : {"\\", "\"", "`", "$"}) written.replace(special, QString("\\") + special);
    return '"' + written + '"';
}

// A string value as the entry file holds it: backslash, newline, tab and
// carriage return by their escapes.
QString stringValue(QString value) {
    // Backslashes are doubled before the other replacements, so the backslash of a written \n is
    // not doubled again. This runs over the whole Exec value after execArgument, so each backslash
    // execArgument added appears twice in the file.
    return value.replace('\\', "\\\\").replace('\n', "\\n").replace('\t', "\\t").replace('\r', "\\r");
}

}  // namespace

QString autostartFile() { return configFolder() + "/autostart/pelnor.desktop"; }

Settings::Settings(QString file, QString autostartFile, QString launchCommand, QObject* parent)
    : QObject(parent),
      m_file(std::move(file)),
      m_autostartFile(std::move(autostartFile)),
      m_launchCommand(std::move(launchCommand)) {
    // These three are what the service is taken to run with; restartNeeded compares the file
    // against them, so a change that is made and then undone needs no restart.
    const QSettings settings(m_file, QSettings::IniFormat);
    m_startFolder = storedFolder(settings);
    // Defaults to on without the key, the same default openLinks reads with.
    m_startOpenLinks = settings.value(openLinksKey, true).toBool();
    m_startLanguage = settings.value(languageKey).toString();
}

// No stored flag: the entry's existence is the setting, so deleting that file by other means turns
// it off.
bool Settings::startAtLogin() const { return QFileInfo::exists(m_autostartFile); }

void Settings::setStartAtLogin(bool on) {
    if (storeStartAtLogin(on)) emit changed();
}

bool Settings::storeStartAtLogin(bool on) const {
    // Already as asked: nothing is written, and setStartAtLogin emits no changed.
    if (on == startAtLogin()) return false;
    if (on) {
        QDir().mkpath(QFileInfo(m_autostartFile).path());
        // QSaveFile writes to a temporary file and replaces the entry only at commit, so a failed
        // write leaves no partial entry.
        QSaveFile entry(m_autostartFile);
        if (!entry.open(QIODevice::WriteOnly)) return false;
        entry.write(QString("[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Pelnor\n"
                            "Comment=Receive files and texts from phones on this network\n"
                            "Exec=%1\n"
                            "Icon=pelnor\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                        .arg(stringValue(execArgument(m_launchCommand) + " --hidden"))
                        .toUtf8());
        return entry.commit();
    }
    // Turning it off deletes the entry; a failed remove counts as no change.
    return QFile::remove(m_autostartFile);
}

bool Settings::storeSwitch(const char* key, bool on) const {
    QSettings settings(m_file, QSettings::IniFormat);
    // The same default of on that keepRunning and openLinks read with, so storing on into a file
    // without the key counts as no change and writes nothing.
    if (settings.value(key, true).toBool() == on) return false;
    settings.setValue(key, on);
    return true;
}

bool Settings::keepRunning() const {
    return QSettings(m_file, QSettings::IniFormat).value(keepRunningKey, true).toBool();
}

void Settings::setKeepRunning(bool on) {
    if (storeSwitch(keepRunningKey, on)) emit changed();
}

bool Settings::openLinks() const { return QSettings(m_file, QSettings::IniFormat).value(openLinksKey, true).toBool(); }

void Settings::setOpenLinks(bool on) {
    if (storeSwitch(openLinksKey, on)) emit changed();
}

QString Settings::unpairedSenders() const {
    return QString::fromUtf8(settingText(storedUnpairedSenders(m_file.toStdString())));
}

bool Settings::storeUnpairedSenders(const QString& choice) const {
    const auto taken = unpairedSendersFrom(choice.toStdString());
    // A choice unpairedSendersFrom does not accept is refused before comparing; an accepted one
    // equal to the stored text writes nothing.
    if (!taken || choice == unpairedSenders()) return false;
    QSettings(m_file, QSettings::IniFormat).setValue(QString::fromUtf8(unpairedSendersKey), choice);
    return true;
}

void Settings::setUnpairedSenders(const QString& choice) {
    if (storeUnpairedSenders(choice)) emit changed();
}

bool Settings::closedToTrayBefore() const {
    // Defaults to false, unlike the switches: a file without the key has never recorded a close to
    // the tray.
    return QSettings(m_file, QSettings::IniFormat).value(closedToTrayKey, false).toBool();
}

// Written each time; nothing here sets it back to false.
void Settings::noteClosedToTray() { QSettings(m_file, QSettings::IniFormat).setValue(closedToTrayKey, true); }

QString Settings::language() const { return QSettings(m_file, QSettings::IniFormat).value(languageKey).toString(); }

void Settings::setLanguage(const QString& code) {
    const auto& shipped = shippedLanguages();
    // The empty code, meaning the desktop's language, is always accepted; any other code must
    // match a shipped language's code.
    const bool known = code.isEmpty() ||
                       std::any_of(shipped.begin(), shipped.end(), [&](const Language& l) { return l.code == code; });
    // An unknown code is dropped without a word: nothing is written and changed is not emitted.
    if (!known || code == language()) return;
    QSettings(m_file, QSettings::IniFormat).setValue(languageKey, code);
    emit changed();
}

QVariantList Settings::languages() const {
    // The desktop-default choice comes first, with the empty code that setLanguage accepts for it.
    QVariantList choices{QVariantMap{{"code", QString()}, {"name", tr("System default")}}};
    for (const Language& l : shippedLanguages()) choices.append(QVariantMap{{"code", l.code}, {"name", l.nativeName}});
    return choices;
}

QString Settings::downloadFolder() const { return storedFolder(QSettings(m_file, QSettings::IniFormat)); }

bool Settings::restartNeeded() const {
    // Only these three are compared.
    return downloadFolder() != m_startFolder || openLinks() != m_startOpenLinks || language() != m_startLanguage;
}

QString Settings::chooseDownloadFolder(const QUrl& folder) {
    // A non-local URL is passed on as its text, and takeFolder refuses it unless that text names a
    // directory.
    const QString refusal = takeFolder(folder.isLocalFile() ? folder.toLocalFile() : folder.toString());
    if (refusal.isEmpty()) emit changed();
    return refusal;
}

QString Settings::takeFolder(const QString& path) const {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir()) return tr("%1 is not a folder").arg(path);
    // Writable by mode bits is not enough (read-only mounts, ACLs): try it.
    QTemporaryFile probe(QDir(path).filePath(".pelnor-XXXXXX"));
    // The probe only has to open; QTemporaryFile removes it again when it goes out of scope.
    if (!probe.open()) return tr("Pelnor cannot write to %1").arg(path);
    // Stored absolute and cleaned, so /home/u/Downloads/../Pictures/ is kept as /home/u/Pictures.
    QSettings(m_file, QSettings::IniFormat).setValue(downloadFolderKey, QDir::cleanPath(info.absoluteFilePath()));
    return {};
}

void Settings::pickDownloadFolder() {
    // No parent, and WA_DeleteOnClose frees the dialog once it closes, so nothing here keeps the
    // pointer.
    auto* chooser = new QFileDialog(nullptr, tr("Folder for Received Files"), downloadFolder());
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // The desktop's own chooser reports through urlSelected, Qt's (no portal,
    // no platform theme) through fileSelected only; both end accepted, with
    // the choice in selectedUrls.
    connect(chooser, &QFileDialog::accepted, this, [this, chooser] {
        const QList<QUrl> chosen = chooser->selectedUrls();
        // An accepted dialog with no URL changes nothing; a cancelled one never reaches this
        // handler.
        if (chosen.isEmpty()) return;
        if (const QString reason = chooseDownloadFolder(chosen.first()); !reason.isEmpty()) emit folderRefused(reason);
    });
    // open() returns at once; the choice arrives later through the accepted connection.
    chooser->open();
}

PageSettings Settings::forDesktopPage() {
    // Posted to this object's thread rather than emitted here, since the page calls from the
    // service's thread.
    const auto told = [this] { QMetaObject::invokeMethod(this, &Settings::changed, Qt::QueuedConnection); };
    return {
        .read =
            [this] {
                return nlohmann::json{{"startAtLogin", startAtLogin()},
                                      {"keepRunning", keepRunning()},
                                      {"openLinksAutomatically", openLinks()},
                                      {unpairedSendersKey, unpairedSenders().toStdString()},
                                      {"downloadDirectory", downloadFolder().toStdString()}};
            },
        .change = [this, told](const nlohmann::json& change) -> std::optional<std::string> {
            bool changedAny = false;
            std::optional<std::string> refusal;
            // Keys are handled in the json object's iteration order, and keys not named below are
            // ignored. A refusal stops the loop, so keys handled before it stay stored and later
            // ones are skipped.
            for (const auto& [key, value] : change.items()) {
                if (key == "startAtLogin") changedAny |= storeStartAtLogin(value.get<bool>());
                if (key == "keepRunning") changedAny |= storeSwitch(keepRunningKey, value.get<bool>());
                if (key == "openLinksAutomatically") changedAny |= storeSwitch(openLinksKey, value.get<bool>());
                if (key == unpairedSendersKey) {
                    const std::string choice = value.get<std::string>();
                    // An unknown choice is refused with the shared text instead of being ignored
                    // as setUnpairedSenders ignores it.
                    if (!unpairedSendersFrom(choice)) {
                        refusal = std::string(texts::unknownUnpairedChoice);
                        break;
                    }
                    changedAny |= storeUnpairedSenders(QString::fromStdString(choice));
                }
                // Every key but the folder ends its turn here.
                if (key != "downloadDirectory") continue;
                const QString why = takeFolder(QString::fromStdString(value.get<std::string>()));
                if (!why.isEmpty()) {
                    refusal = why.toStdString();
                    break;
                }
                // A taken folder always counts as a change, even when it equals the stored one.
                changedAny = true;
            }
            // One changed for the whole batch, and only when something was written, even if a
            // later key was refused.
            if (changedAny) told();
            return refusal;
        },
        .restartNeeded = [this] { return restartNeeded(); },
        .restart = [this] { QMetaObject::invokeMethod(this, &Settings::restart, Qt::QueuedConnection); },
    };
}

void Settings::restart() {
    // Set before quit, so it is already true when the event loop returns.
    m_restartRequested = true;
    QCoreApplication::quit();
}

}  // namespace pelnor
