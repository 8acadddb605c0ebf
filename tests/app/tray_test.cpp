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

namespace pelnor {
namespace {

StateUpdate running(bool on) {
    StateUpdate update;
    update.isServerRunning = on;
    return update;
}

class TrayTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QString conf() const { return home.filePath("config/pelnor/pelnor.conf"); }
    QString entry() const { return home.filePath("config/autostart/pelnor.desktop"); }

private slots:
    void cleanup() { QDir(home.filePath("config")).removeRecursively(); }

    void theToolTipFollowsTheService() {
        ScreenState state;
        Tray tray(state);
        QCOMPARE(tray.toolTip(), QString("Pelnor — starting"));
        state.apply(running(true));
        QCOMPARE(tray.toolTip(), QString("Pelnor — ready"));
        StateUpdate receiving;
        receiving.isReceivingFile = true;
        receiving.progress = 42.46;
        state.apply(receiving);
        QCOMPARE(tray.toolTip(), QString("Pelnor — receiving 42.5%"));
        StateUpdate named;
        named.receivingFile = "photo.jpg";
        state.apply(named);
        QCOMPARE(tray.toolTip(), QString("Pelnor — receiving photo.jpg 42.5%"));
        StateUpdate done;
        done.isReceivingFile = false;
        state.apply(done);
        QCOMPARE(tray.toolTip(), QString("Pelnor — ready"));
    }

    void eachMenuEntryAsksForItsAction() {
        ScreenState state;
        Tray tray(state);
        const QList<QPair<QString, void (Tray::*)()>> entries{{"Show Pelnor", &Tray::showRequested},
                                                              {"Send from a Browser", &Tray::sendRequested},
                                                              {"Settings", &Tray::settingsRequested},
                                                              {"Quit", &Tray::quitRequested}};
        QStringList shown;
        for (QAction* action : tray.menu().actions())
            if (!action->isSeparator()) shown << action->text();
        QCOMPARE(shown.size(), entries.size());
        for (const auto& [text, signal] : entries) {
            QSignalSpy asked(&tray, signal);
            const auto actions = tray.menu().actions();
            const auto it = std::find_if(actions.begin(), actions.end(), [&](QAction* a) { return a->text() == text; });
            QVERIFY2(it != actions.end(), qPrintable(text));
            (*it)->trigger();
            QCOMPARE(asked.count(), 1);
        }
    }

    void startAtLoginWritesAValidEntryAndRemovesIt() {
        Settings settings(conf(), entry(), "/opt/My Apps/pelnor");
        QVERIFY(!settings.startAtLogin());
        settings.setStartAtLogin(true);
        QVERIFY(settings.startAtLogin());
        QFile file(entry());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains("Exec=\"/opt/My Apps/pelnor\" --hidden\n"), qPrintable(text));
        QProcess validate;
        validate.start("desktop-file-validate", {entry()});
        QVERIFY(validate.waitForFinished());
        QCOMPARE(validate.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(validate.readAllStandardOutput()), QString());

        settings.setStartAtLogin(false);
        QVERIFY(!settings.startAtLogin());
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

        QCOMPARE(settings.chooseDownloadFolder(QUrl::fromLocalFile(home.filePath("missing"))),
                 home.filePath("missing") + " is not a folder");
        QCOMPARE(settings.chooseDownloadFolder(QUrl::fromLocalFile(home.filePath("file.txt"))),
                 home.filePath("file.txt") + " is not a folder");
        if (mounted) {
            QCOMPARE(settings.chooseDownloadFolder(QUrl::fromLocalFile(home.filePath("readonly"))),
                     "Pelnor cannot write to " + home.filePath("readonly"));
            QProcess::execute("umount", {home.filePath("readonly")});
        }
        QVERIFY(!settings.restartNeeded());

        QCOMPARE(settings.chooseDownloadFolder(QUrl::fromLocalFile(home.filePath("chosen"))), QString());
        QCOMPARE(settings.downloadFolder(), home.filePath("chosen"));
        QVERIFY(settings.restartNeeded());
        QVERIFY(QDir(home.filePath("chosen")).isEmpty());  // the probe left nothing

        // The service takes it at its next start, with the link setting.
        settings.setOpenLinks(false);
        ServiceConfig config;
        applyStoredSettings(conf().toStdString(), config);
        QCOMPARE(QString::fromStdString(config.downloadDirectory.string()), home.filePath("chosen"));
        QCOMPARE(config.openLinks, false);
    }

    void noSettingsFileKeepsTheDefaults() {
        ServiceConfig config;
        applyStoredSettings(conf().toStdString(), config);
        QVERIFY(config.downloadDirectory.empty());
        QVERIFY(config.openLinks);
        Settings settings(conf(), entry(), "pelnor");
        QVERIFY(settings.keepRunning());
        QCOMPARE(settings.downloadFolder(), QString::fromStdString(defaultDownloadDirectory().string()));
    }
};

}  // namespace
}  // namespace pelnor

QTEST_MAIN(pelnor::TrayTest)
#include "tray_test.moc"
