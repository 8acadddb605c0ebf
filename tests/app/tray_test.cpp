// The tray icon's texts and menu, and the settings it opens: offscreen, with
// the settings and the autostart entry in a temporary home.

#include "tray.hpp"
#include "config.hpp"
#include "screen_state.hpp"
#include "settings.hpp"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace pelnor {
namespace {

// Prints the Exec command line of the desktop entry named by argv[1] as GLib
// reads it: its key file and shell parsing, with the field codes expanded as
// GIO expands them for no files (%% is a %, the others drop out). Arguments
// end with a NUL.
constexpr auto execAsGlibReadsIt = R"py(
import re, sys
from gi.repository import GLib
entry = GLib.KeyFile()
entry.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
command = entry.get_string("Desktop Entry", "Exec")
command = re.sub("%(.)", lambda code: "%" if code.group(1) == "%" else "", command, flags=re.S)
sys.stdout.buffer.write("".join(arg + "\0" for arg in GLib.shell_parse_argv(command)[1]).encode())
)py";

// Builds an update that sets only the running flag; the tooltip test below expects fields left
// unset here to keep their earlier values when it is applied.
StateUpdate running(bool on) {
    StateUpdate update;
    update.isServerRunning = on;
    return update;
}

// One temporary home serves every test in the run, because the QTemporaryDir member lives as long
// as the test object.
class TrayTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    // The settings file that Settings writes and applyStoredSettings reads back, both under the
    // temporary home.
    QString conf() const { return home.filePath("config/pelnor/pelnor.conf"); }
    // The autostart desktop entry that setStartAtLogin(true) creates and setStartAtLogin(false)
    // deletes.
    QString entry() const { return home.filePath("config/autostart/pelnor.desktop"); }

private slots:
    // Deleting the whole config folder after each test means every test begins with no settings
    // file and no entry, which noSettingsFileKeepsTheDefaults depends on.
    void cleanup() { QDir(home.filePath("config")).removeRecursively(); }

    void theToolTipFollowsTheService() {
        ScreenState state;
        Tray tray(state);
        // Before any update has been applied, the service counts as starting.
        QCOMPARE(tray.toolTip(), QString("Pelnor — starting"));
        state.apply(running(true));
        QCOMPARE(tray.toolTip(), QString("Pelnor — ready"));
        StateUpdate receiving;
        receiving.isReceivingFile = true;
        // Progress is shown to one decimal place, so 42.46 is expected as 42.5%.
        receiving.progress = 42.46;
        state.apply(receiving);
        QCOMPARE(tray.toolTip(), QString("Pelnor — receiving 42.5%"));
        StateUpdate named;
        // This update carries only the file name, yet the expected text keeps the receiving state
        // and the 42.5% applied earlier.
        named.receivingFile = "photo.jpg";
        state.apply(named);
        QCOMPARE(tray.toolTip(), QString("Pelnor — receiving photo.jpg 42.5%"));
        StateUpdate done;
        // The text goes back to "ready" and not "starting" because the running flag applied
        // earlier still holds.
        done.isReceivingFile = false;
        state.apply(done);
        QCOMPARE(tray.toolTip(), QString("Pelnor — ready"));
    }

    void eachMenuEntryAsksForItsAction() {
        ScreenState state;
        Tray tray(state);
        // Each visible menu text is paired with the signal that triggering its action must emit
        // exactly once.
        const QList<QPair<QString, void (Tray::*)()>> entries{{"Show Pelnor", &Tray::showRequested},
                                                              {"Send from a Browser", &Tray::sendRequested},
                                                              {"Settings", &Tray::settingsRequested},
                                                              {"Quit", &Tray::quitRequested}};
        QStringList shown;
        for (QAction* action : tray.menu().actions())
            if (!action->isSeparator()) shown << action->text();
        // Separators are skipped, and matching the count rules out any entry beyond these four.
        QCOMPARE(shown.size(), entries.size());
        for (const auto& [text, signal] : entries) {
            // A new spy for each entry makes the count reflect only this one trigger.
            QSignalSpy asked(&tray, signal);
            const auto actions = tray.menu().actions();
            const auto it = std::find_if(actions.begin(), actions.end(), [&](QAction* a) { return a->text() == text; });
            QVERIFY2(it != actions.end(), qPrintable(text));
            (*it)->trigger();
            QCOMPARE(asked.count(), 1);
        }
    }

    // Wherever the program lives, the entry is valid and GLib, as a session
    // starting it reads it, gives back the program's path whole.
    void startAtLoginWritesAValidEntryAndRemovesIt_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << "/usr/bin/pelnor";
        QTest::newRow("spaces") << "/opt/My Apps/pelnor";
        QTest::newRow("double quotes") << "/opt/say \"hi\"/pelnor";
        QTest::newRow("single quote") << "/home/me/it's/pelnor";
        QTest::newRow("dollar") << "/home/me/$HOME/pelnor";
        QTest::newRow("backquotes") << "/home/me/`id`/pelnor";
        QTest::newRow("backslashes") << "/home/me/a\\b\\\\c\\/pelnor";
        // The launcher script drops %u as a field code, so this path comes back whole only if the
        // entry escapes its percent sign.
        QTest::newRow("percent") << "/home/me/100%u/pelnor";
        QTest::newRow("percent and dollar") << "/home/me/100%u $HOME/pelnor";
        QTest::newRow("shell characters") << "/opt/a;b|c&d<e>f~g*h?i#j(k)/pelnor";
        QTest::newRow("non-ASCII") << "/home/zoë/Приложения/pelnor";
        // Newline and tab must survive both the key file's escaping and GLib's shell parsing.
        QTest::newRow("newline and tab") << "/opt/two\nlines\tand a tab/pelnor";
    }
    void startAtLoginWritesAValidEntryAndRemovesIt() {
        QFETCH(QString, program);
        // The third argument is the program path that the entry's Exec line must give back.
        Settings settings(conf(), entry(), program);
        QVERIFY(!settings.startAtLogin());
        settings.setStartAtLogin(true);
        QVERIFY(settings.startAtLogin());

        QProcess validate;
        validate.start("desktop-file-validate", {entry()});
        QVERIFY(validate.waitForFinished());
        const QString complaints = QString::fromUtf8(validate.readAllStandardOutput());
        // The validator can print warnings and still exit with 0, so its output must also be
        // empty.
        QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), qPrintable(complaints));

        QProcess glib;
        glib.start("/usr/bin/python3", {"-c", execAsGlibReadsIt, entry()});
        QVERIFY(glib.waitForFinished());
        QVERIFY2(glib.exitCode() == 0, glib.readAllStandardError().constData());
        // GLib must split Exec into exactly two arguments, the whole program path and --hidden,
        // each followed by a NUL as the script prints them.
        QCOMPARE(QString::fromUtf8(glib.readAllStandardOutput()), program + QChar(0) + "--hidden" + QChar(0));

        settings.setStartAtLogin(false);
        QVERIFY(!settings.startAtLogin());
        // Switching off deletes the entry file rather than leaving it with a disabled flag.
        QVERIFY(!QFile::exists(entry()));
    }

    void aFolderIsTakenOnlyWhenItCanBeWritten() {
        Settings settings(conf(), entry(), "pelnor");
        QVERIFY(!settings.restartNeeded());
        QFile(home.filePath("file.txt")).open(QIODevice::WriteOnly);
        QDir(home.path()).mkpath("readonly");
        QDir(home.path()).mkpath("chosen");
        // Root writes through mode bits: a read-only mount refuses everyone.
        const bool mounted =
            QProcess::execute("mount", {"-t", "tmpfs", "-o", "ro,size=1m", "tmpfs", home.filePath("readonly")}) == 0;

        // A path that does not exist and a regular file both get the same "is not a folder"
        // message.
        QCOMPARE(settings.chooseDownloadFolder(QUrl::fromLocalFile(home.filePath("missing"))),
                 home.filePath("missing") + " is not a folder");
        QCOMPARE(settings.chooseDownloadFolder(QUrl::fromLocalFile(home.filePath("file.txt"))),
                 home.filePath("file.txt") + " is not a folder");
        if (mounted) {
            QCOMPARE(settings.chooseDownloadFolder(QUrl::fromLocalFile(home.filePath("readonly"))),
                     "Pelnor cannot write to " + home.filePath("readonly"));
            QProcess::execute("umount", {home.filePath("readonly")});
        }
        // Refused choices leave the stored folder unchanged, so no restart is asked for yet.
        QVERIFY(!settings.restartNeeded());

        QCOMPARE(settings.chooseDownloadFolder(QUrl::fromLocalFile(home.filePath("chosen"))), QString());
        QCOMPARE(settings.downloadFolder(), home.filePath("chosen"));
        QVERIFY(settings.restartNeeded());
        QVERIFY(QDir(home.filePath("chosen")).isEmpty());  // the probe left nothing

        // The service takes it at its next start, with the link setting.
        settings.setOpenLinks(false);
        ServiceConfig config;
        // Reading the file as the service does at its start shows that the chosen folder and the
        // link setting were both stored there.
        applyStoredSettings(conf().toStdString(), config);
        QCOMPARE(QString::fromStdString(config.downloadDirectory.string()), home.filePath("chosen"));
        QCOMPARE(config.openLinks, false);
    }

    // The desktop page reads and changes the same settings from the service's
    // thread; the window hears of it through its event loop, and the reverse.
    void thePageChangesTheWindowsSettingsFromAnotherThread() {
        Settings settings(conf(), entry(), "pelnor");
        const PageSettings page = settings.forDesktopPage();
        QSignalSpy told(&settings, &Settings::changed);
        QDir(home.path()).mkpath("chosen");
        // The default folder is captured before the thread runs, because the page's first read
        // must report it.
        const std::string downloads = settings.downloadFolder().toStdString();
        nlohmann::json before;
        std::optional<std::string> switched, missing, taken;
        bool restartNeeded = false;
        std::thread service([&] {
            before = page.read();
            // change returns no value on success and an error message on failure; this call sets
            // three keys at once.
            switched = page.change({{"keepRunning", false}, {"openLinksAutomatically", false}, {"startAtLogin", true}});
            missing = page.change({{"downloadDirectory", home.filePath("missing").toStdString()}});
            // The earlier failed change does not block this valid folder from being taken.
            taken = page.change({{"downloadDirectory", home.filePath("chosen").toStdString()}});
            restartNeeded = page.restartNeeded();
        });
        service.join();
        // Right after the join the spy has seen nothing, since the signal comes only through this
        // thread's event loop, which QTRY_VERIFY below runs.
        QCOMPARE(told.count(), 0);  // not on the service's thread
        const nlohmann::json defaults{{"startAtLogin", false},
                                      {"keepRunning", true},
                                      {"openLinksAutomatically", true},
                                      {"unpairedSenders", "ask"},  // no file yet: a new install
                                      {"downloadDirectory", downloads}};
        // The objects are compared as dumped text, so every key and value must match, including
        // unpairedSenders.
        QCOMPARE(QString::fromStdString(before.dump()), QString::fromStdString(defaults.dump()));
        QVERIFY(!switched && !taken);
        QCOMPARE(missing.value_or(""), (home.filePath("missing") + " is not a folder").toStdString());
        QVERIFY(restartNeeded);
        QTRY_VERIFY(told.count() >= 1);
        QVERIFY(!settings.keepRunning() && !settings.openLinks() && settings.startAtLogin());
        QCOMPARE(settings.downloadFolder(), home.filePath("chosen"));

        // The window's change, as the page reads it next.
        settings.setKeepRunning(true);
        nlohmann::json after;
        // The read again runs on a separate thread, as the service's page does.
        std::thread([&] { after = page.read(); }).join();
        QVERIFY(after["keepRunning"] == true);
    }

    void noSettingsFileKeepsTheDefaults() {
        ServiceConfig config;
        applyStoredSettings(conf().toStdString(), config);
        // With no settings file, applyStoredSettings leaves the config as constructed: no download
        // folder and links opened.
        QVERIFY(config.downloadDirectory.empty());
        QVERIFY(config.openLinks);
        Settings settings(conf(), entry(), "pelnor");
        QVERIFY(settings.keepRunning());
        // With nothing stored, Settings reports defaultDownloadDirectory as the folder.
        QCOMPARE(settings.downloadFolder(), QString::fromStdString(defaultDownloadDirectory().string()));
    }
};

}  // namespace
}  // namespace pelnor

// The generated moc file is included here because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(pelnor::TrayTest)
#include "tray_test.moc"
