// The service reads and changes the settings file without Qt; the window
// writes it with QSettings. Each case is checked against QSettings' own
// reading (and writing) of the same file, so the two can never disagree on
// what the user chose.

#include "stored_settings.hpp"
#include "config.hpp"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace pelnor {
namespace {

// The temporary home lives as long as the test object; cleanup() removes only pelnor.conf, so a
// test writing another file removes it itself.
class StoredSettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QString conf() const { return home.filePath("pelnor.conf"); }

    // A file that is missing or cannot be opened reads as empty bytes.
    QByteArray readRaw(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Truncates, so each case's bytes are the whole file.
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
        // Each row is written by QSettings, which quotes and escapes it; the service must read the
        // folder back exactly.
        QTest::newRow("plain") << "/home/ana/Received";
        QTest::newRow("blanks inside and at the ends") << " /home/ana/My Files ";
        QTest::newRow("comma, semicolon, equals") << "/srv/a,b;c=d";
        QTest::newRow("quote and backslash") << R"(/srv/"quoted"\back)";
        QTest::newRow("non-ASCII") << "/home/zoë/Téléchargements/下载";
        QTest::newRow("starts with @") << "@home/ana";
        QTest::newRow("control characters") << "/srv/tab\there/new\nline";
        // The literal is split because a C++ hex escape takes every hex digit after it: "\x01abc"
        // in one piece would be a single escape, not \x01 followed by "abc".
        QTest::newRow("hex digit after an escape") << "/srv/\x01"
                                                      "abc";
        QTest::newRow("empty: the default") << "";
    }
    void foldersWrittenByTheWindowReadBack() {
        QFETCH(QString, folder);
        {
            // The QSettings is scoped so its destructor writes the file before the service reads
            // it.
            QSettings settings(conf(), QSettings::IniFormat);
            // Keys the service does not use are written around the folder, so the reader has to
            // skip them.
            settings.setValue("closedToTrayBefore", true);
            settings.setValue("downloadFolder", folder);
            settings.setValue("openLinks", false);
        }
        ServiceConfig config;
        applyStoredSettings(conf().toStdString(), config);
        // The expected path is built from the UTF-8 bytes as a u8string, so non-ASCII folders
        // convert to a path the same way on every platform.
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
        // The rows choose only texts; the expected values come from QSettings reading the same
        // file in compareWithQSettings().
        QTest::newRow("no file content") << QByteArray();
        // Keys before any section header are read as top-level keys.
        QTest::newRow("keys before any section") << QByteArray("openLinks=false\ndownloadFolder=/srv/in\n");
        QTest::newRow("other sections are not top level")
            << QByteArray("[Window]\nopenLinks=false\ndownloadFolder=/srv/no\n[General]\n");
        QTest::newRow("General after another section")
            << QByteArray("[Window]\nopenLinks=false\n[General]\ndownloadFolder=/srv/yes\n");
        QTest::newRow("comments and blanks")
            << QByteArray("; a comment\n[General]\n  openLinks = false ; trailing\n\ndownloadFolder = /srv/x  \n");
        // An unquoted comma makes QSettings read a list, which is not taken as a folder text; the
        // quoted row next is one text.
        QTest::newRow("a list is not a text") << QByteArray("[General]\ndownloadFolder=/a,/b\n");
        QTest::newRow("quoted with a comma") << QByteArray("[General]\ndownloadFolder=\"/a,/b\"\n");
        QTest::newRow("CR LF and a byte order mark")
            << QByteArray("\xEF\xBB\xBF[General]\r\nopenLinks=0\r\ndownloadFolder=/srv/crlf\r\n");
        QTest::newRow("the later key wins") << QByteArray("[General]\nopenLinks=false\nopenLinks=true\n");
        QTest::newRow("false in capitals") << QByteArray("[General]\nopenLinks=FALSE\n");
        QTest::newRow("other texts are on") << QByteArray("[General]\nopenLinks=no\n");
        QTest::newRow("an empty value is off") << QByteArray("[General]\nopenLinks=\n");
        QTest::newRow("line continued by a backslash") << QByteArray("[General]\ndownloadFolder=/srv/a\\\nb\n");
        // Hex, octal, tab and backslash escapes in a hand-written value.
        QTest::newRow("escapes") << QByteArray("[General]\ndownloadFolder=/srv/\\x41\\101\\t\\\\\n");
    }
    void handWrittenFilesReadAsQSettingsReadsThem() {
        QFETCH(QByteArray, text);
        writeRaw(text);
        compareWithQSettings();
    }

    // A value written here is the very text QSettings writes for it, and reads back.
    void valuesAreWrittenAsQSettingsWritesThem_data() {
        // For each value, the bytes storeIniValue writes are compared with those QSettings writes
        // into a file of its own, including the section header QSettings adds.
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "/home/ana/Received";
        QTest::newRow("a switch") << "false";
        QTest::newRow("blanks at the ends: quoted") << " /home/ana/My Files ";
        QTest::newRow("comma, semicolon, equals: quoted") << "/srv/a,b;c=d";
        QTest::newRow("quote and backslash") << "C:\\Users\\ana\\\"x\"";
        QTest::newRow("non-ASCII as it is") << "/home/zoë/Téléchargements/下载";
        QTest::newRow("starts with @") << "@home/ana";
        QTest::newRow("named escapes") << "tab\there\nnew\rline\a\b\f\v";
        // Split literals again, so the hex digits after \x01 and \x1f stay separate characters
        // rather than extending the escapes.
        QTest::newRow("hex digits after a numeric escape") << "/srv/\x01"
                                                              "abc9/\x1f"
                                                              "Fg";
        QTest::newRow("empty") << "";
    }
    void valuesAreWrittenAsQSettingsWritesThem() {
        QFETCH(QString, value);
        const QString theirs = home.filePath("theirs.conf");
        QSettings(theirs, QSettings::IniFormat).setValue("downloadFolder", value);
        storeIniValue(conf().toStdString(), "downloadFolder", value.toStdString());
        QCOMPARE(readRaw(conf()), readRaw(theirs));
        // Besides matching byte for byte, QSettings has to read the value back unchanged.
        QCOMPARE(QSettings(conf(), QSettings::IniFormat).value("downloadFolder").toString(), value);
        // cleanup() removes only pelnor.conf, so the reference file is removed here.
        QFile::remove(theirs);
    }

    // A change touches its key's lines only; QSettings reads the rest as before.
    void aChangeKeepsEverythingElse_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // An empty file gets a [General] section holding the one key.
        QTest::newRow("no file content") << QByteArray() << QByteArray("[General]\nopenLinks=false\n");
        // Only the top-level openLinks line changes, losing its trailing comment; the one under
        // [Window] is another key and stays.
        QTest::newRow("replaced in place, comments and other sections kept")
            << QByteArray(
                   "; mine\n[General]\ncloseToTray=true\nopenLinks=true ; was on\nzoom=2\n\n[Window]\n"
                   "openLinks=true\nsize=@Size(800 600)\n")
            << QByteArray(
                   "; mine\n[General]\ncloseToTray=true\nopenLinks=false\nzoom=2\n\n[Window]\n"
                   "openLinks=true\nsize=@Size(800 600)\n");
        // The key is added after the last top-level key, before the blank line and the next
        // section.
        QTest::newRow("added after the last top-level key")
            << QByteArray("[General]\nzoom=2\n\n[Window]\nx=1\n")
            << QByteArray("[General]\nzoom=2\nopenLinks=false\n\n[Window]\nx=1\n");
        QTest::newRow("keys before any section") << QByteArray("zoom=2\n[Window]\nopenLinks=true\n")
                                                 << QByteArray("zoom=2\nopenLinks=false\n[Window]\nopenLinks=true\n");
        QTest::newRow("a General section with no key")
            << QByteArray("[Window]\nx=1\n[General]\n") << QByteArray("[Window]\nx=1\n[General]\nopenLinks=false\n");
        // With no top-level section, [General] and a blank line are put in front of the existing
        // sections.
        QTest::newRow("no top level: General in front")
            << QByteArray("[Window]\nx=1\n") << QByteArray("[General]\nopenLinks=false\n\n[Window]\nx=1\n");
        // Each openLinks line is replaced, and a line continued by a backslash is replaced with
        // its continuation.
        QTest::newRow("every line of the key, continued ones whole")
            << QByteArray("[General]\nopenLinks=tr\\\nue\nx=1\nopenLinks=1\n")
            << QByteArray("[General]\nopenLinks=false\nx=1\nopenLinks=false\n");
        QTest::newRow("CR LF and a byte order mark kept")
            << QByteArray("\xEF\xBB\xBF[General]\r\nzoom=2\r\n")
            << QByteArray("\xEF\xBB\xBF[General]\r\nzoom=2\r\nopenLinks=false\r\n");
        // A file without a final line end gets none added.
        QTest::newRow("no line end at the end")
            << QByteArray("[General]\nzoom=2") << QByteArray("[General]\nzoom=2\nopenLinks=false");
    }
    // (QSettings takes a file of the same size and time as the one it read
    // before for unchanged: each case's text changes in size.)
    void aChangeKeepsEverythingElse() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeRaw(before);
        // The other keys' values are taken before the change; the block closes that QSettings
        // before the file is rewritten.
        QMap<QString, QVariant> kept;
        {
            const QSettings settings(conf(), QSettings::IniFormat);
            for (const QString& key : settings.allKeys())
                if (key != "openLinks") kept.insert(key, settings.value(key));
        }
        storeIniValue(conf().toStdString(), "openLinks", "false");
        QCOMPARE(readRaw(conf()), after);
        const QSettings settings(conf(), QSettings::IniFormat);
        QCOMPARE(settings.value("openLinks").toString(), QString("false"));
        // Every other key reads back with the value it had before.
        for (auto each = kept.cbegin(); each != kept.cend(); ++each) QCOMPARE(settings.value(each.key()), each.value());
        compareWithQSettings();
    }

    // The file and its folder are made; nothing else is left beside it.
    void aMissingFileIsMadeWithItsFolder() {
        // Neither made nor here exists yet; the first store is expected to create both folders and
        // the file.
        const QString file = home.filePath("made/here/pelnor.conf");
        storeIniValue(file.toStdString(), "downloadFolder", "/srv/in");
        storeIniValue(file.toStdString(), "openLinks", "false");
        QCOMPARE(readRaw(file), QByteArray("[General]\ndownloadFolder=/srv/in\nopenLinks=false\n"));
        // Listing hidden files too shows that no temporary or backup file is left beside the
        // settings file.
        QCOMPARE(QDir(home.filePath("made/here")).entryList(QDir::Files | QDir::Hidden), QStringList{"pelnor.conf"});
    }

    void aMissingFileKeepsTheDefaults() {
        // A file that does not exist leaves both defaults: no download folder set and links
        // opened.
        ServiceConfig config;
        applyStoredSettings(home.filePath("absent/pelnor.conf").toStdString(), config);
        QVERIFY(config.downloadDirectory.empty());
        QVERIFY(config.openLinks);
    }
};

}  // namespace
}  // namespace pelnor

// The settings tests need no window, so the application runs without a GUI.
QTEST_GUILESS_MAIN(pelnor::StoredSettingsTest)
#include "stored_settings_test.moc"
