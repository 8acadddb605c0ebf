// The service reads the settings file without Qt; the window writes it with
// QSettings. Each case is checked against QSettings' own reading of the same
// file, so the two can never disagree on what the user chose.

#include "stored_settings.hpp"
#include "config.hpp"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace pelnor {
namespace {

class StoredSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QString conf() const { return home.filePath("pelnor.conf"); }

    void writeRaw(const QByteArray& text) {
        QFile file(conf());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // What the service takes from the file, and what QSettings takes.
    void compareWithQSettings() {
        ServiceConfig config;
        applyStoredSettings(conf().toStdString(), config);
        const QSettings settings(conf(), QSettings::IniFormat);
        QCOMPARE(config.openLinks, settings.value("openLinks", true).toBool());
        if (!settings.contains("downloadFolder")) {
            QVERIFY(config.downloadDirectory.empty());
        } else {
            const QString folder = settings.value("downloadFolder").toString();
            const std::filesystem::path expected =
                folder.isEmpty() ? defaultDownloadDirectory() : std::filesystem::path(folder.toStdString());
            QCOMPARE(QString::fromStdString(config.downloadDirectory.string()),
                     QString::fromStdString(expected.string()));
        }
    }

private slots:
    void cleanup() { QFile::remove(conf()); }

    // Folders as the window stores them: QSettings quotes and escapes.
    void foldersWrittenByTheWindowReadBack_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/home/ana/Received";
        QTest::newRow("blanks inside and at the ends") << " /home/ana/My Files ";
        QTest::newRow("comma, semicolon, equals") << "/srv/a,b;c=d";
        QTest::newRow("quote and backslash") << R"(/srv/"quoted"\back)";
        QTest::newRow("non-ASCII") << "/home/zoë/Téléchargements/下载";
        QTest::newRow("starts with @") << "@home/ana";
        QTest::newRow("control characters") << "/srv/tab\there/new\nline";
        QTest::newRow("hex digit after an escape") << "/srv/\x01"
                                                      "abc";
        QTest::newRow("empty: the default") << "";
    }
    void foldersWrittenByTheWindowReadBack() {
        QFETCH(QString, folder);
        {
            QSettings settings(conf(), QSettings::IniFormat);
            settings.setValue("closedToTrayBefore", true);
            settings.setValue("downloadFolder", folder);
            settings.setValue("openLinks", false);
        }
        ServiceConfig config;
        applyStoredSettings(conf().toStdString(), config);
        const std::filesystem::path expected =
            folder.isEmpty()
                ? defaultDownloadDirectory()
                : std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(folder.toUtf8().constData())));
        QCOMPARE(QString::fromStdString(config.downloadDirectory.string()), QString::fromStdString(expected.string()));
        QVERIFY(!config.openLinks);
        compareWithQSettings();
    }

    // Files edited by hand: the service takes what QSettings takes.
    void handWrittenFilesReadAsQSettingsReadsThem_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no file content") << QByteArray();
        QTest::newRow("keys before any section") << QByteArray("openLinks=false\ndownloadFolder=/srv/in\n");
        QTest::newRow("other sections are not top level")
            << QByteArray("[Window]\nopenLinks=false\ndownloadFolder=/srv/no\n[General]\n");
        QTest::newRow("General after another section")
            << QByteArray("[Window]\nopenLinks=false\n[General]\ndownloadFolder=/srv/yes\n");
        QTest::newRow("comments and blanks")
            << QByteArray("; a comment\n[General]\n  openLinks = false ; trailing\n\ndownloadFolder = /srv/x  \n");
        QTest::newRow("a list is not a text") << QByteArray("[General]\ndownloadFolder=/a,/b\n");
        QTest::newRow("quoted with a comma") << QByteArray("[General]\ndownloadFolder=\"/a,/b\"\n");
        QTest::newRow("CR LF and a byte order mark")
            << QByteArray("\xEF\xBB\xBF[General]\r\nopenLinks=0\r\ndownloadFolder=/srv/crlf\r\n");
        QTest::newRow("the later key wins") << QByteArray("[General]\nopenLinks=false\nopenLinks=true\n");
        QTest::newRow("false in capitals") << QByteArray("[General]\nopenLinks=FALSE\n");
        QTest::newRow("other texts are on") << QByteArray("[General]\nopenLinks=no\n");
        QTest::newRow("an empty value is off") << QByteArray("[General]\nopenLinks=\n");
        QTest::newRow("line continued by a backslash") << QByteArray("[General]\ndownloadFolder=/srv/a\\\nb\n");
        QTest::newRow("escapes") << QByteArray("[General]\ndownloadFolder=/srv/\\x41\\101\\t\\\\\n");
    }
    void handWrittenFilesReadAsQSettingsReadsThem() {
        QFETCH(QByteArray, text);
        writeRaw(text);
        compareWithQSettings();
    }

    void aMissingFileKeepsTheDefaults() {
        ServiceConfig config;
        applyStoredSettings(home.filePath("absent/pelnor.conf").toStdString(), config);
        QVERIFY(config.downloadDirectory.empty());
        QVERIFY(config.openLinks);
    }
};

}  // namespace
}  // namespace pelnor

QTEST_GUILESS_MAIN(pelnor::StoredSettingsTest)
#include "stored_settings_test.moc"
