// Thumbnails of received files on real pictures in a temporary directory,
// with the cache in a temporary XDG_CACHE_HOME: size and EXIF orientation,
// the freedesktop cache file, a thumbnail another program made, broken
// pictures; and the Files tab showing the picture or the icon.

#include "thumbnails.hpp"
#include "screen_fixture.hpp"
#include "window.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTest>
#include <QUrl>

using namespace pelnor;
using pelnor::testing::Screen;

namespace {

// A picture wider than high: the left half red, the right half blue.
QImage landscape(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The JPEG with an EXIF block that says "rotate 90° clockwise to show" (6).
QByteArray withOrientationSix(const QByteArray& jpeg) {
    const QByteArray exif = QByteArray(
        "\xFF\xE1\x00\x22"
        "Exif\0\0"
        "MM\x00\x2A\x00\x00\x00\x08"
        "\x00\x01"
        "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
        "\x00\x00\x00\x00",
        36);
    return jpeg.left(2) + exif + jpeg.mid(2);
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The convention, spelled out independently: md5 of the file:// URI.
QString conventionPath(const QString& cacheHome, const QString& path) {
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    return cacheHome + "/thumbnails/normal/" + QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
}

bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qBlue(pixel) < 60; }
bool isBlue(QRgb pixel) { return qBlue(pixel) > 200 && qRed(pixel) < 60; }

}  // namespace

class ThumbnailsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString cacheHome;

    QString file(const QString& name) const { return dir->filePath(name); }

private slots:
    void initTestCase() { configureApplication(); }
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        cacheHome = dir->filePath("cache");
        qputenv("XDG_CACHE_HOME", cacheHome.toUtf8());
    }
    void cleanup() { dir.reset(); }

    void picturesGetUprightThumbnailsInTheSharedCache_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("redOnTop");  // after the EXIF turn, red is above blue
        const QImage picture = landscape(400, 200);
        QTest::newRow("PNG") << encoded(picture, "PNG") << QSize(128, 64) << false;
        QTest::newRow("JPEG") << encoded(picture, "JPEG") << QSize(128, 64) << false;
        QTest::newRow("JPEG turned by EXIF") << withOrientationSix(encoded(picture, "JPEG")) << QSize(64, 128) << true;
        QTest::newRow("WebP") << encoded(picture, "WEBP") << QSize(128, 64) << false;
        QTest::newRow("small PNG stays its size") << encoded(landscape(40, 20), "PNG") << QSize(40, 20) << false;
    }
    void picturesGetUprightThumbnailsInTheSharedCache() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(bool, redOnTop);
        const QString path = file("picture");
        write(path, bytes);

        const QImage thumbnail = thumbnailFor(path);
        QCOMPARE(thumbnail.size(), size);
        if (redOnTop) {
            QVERIFY(isRed(thumbnail.pixel(size.width() / 2, 4)));
            QVERIFY(isBlue(thumbnail.pixel(size.width() / 2, size.height() - 5)));
        } else {
            QVERIFY(isRed(thumbnail.pixel(4, size.height() / 2)));
            QVERIFY(isBlue(thumbnail.pixel(size.width() - 5, size.height() / 2)));
        }

        const QString cached = conventionPath(cacheHome, path);
        QCOMPARE(thumbnailCacheFile(path), cached);
        QCOMPARE(QImageReader(cached).format(), QByteArray("png"));
        const QImage stored(cached);
        QCOMPARE(stored.size(), size);
        QCOMPARE(stored.text("Thumb::URI"), QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()));
        QCOMPARE(stored.text("Thumb::MTime"), QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
        QCOMPARE(QFileInfo(cached).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void aThumbnailAnotherProgramMadeIsUsedWhileCurrent() {
        // A video Qt cannot read, with a thumbnail a desktop thumbnailer made.
        const QString video = file("clip.mp4");
        write(video, "not a picture Qt reads");
        QImage made = landscape(128, 72);
        made.setText("Thumb::URI", QString::fromLatin1(QUrl::fromLocalFile(video).toEncoded()));
        made.setText("Thumb::MTime", QString::number(QFileInfo(video).lastModified().toSecsSinceEpoch()));
        QVERIFY(QDir().mkpath(cacheHome + "/thumbnails/normal"));
        QVERIFY(made.save(conventionPath(cacheHome, video), "PNG"));
        QCOMPARE(thumbnailFor(video).size(), QSize(128, 72));

        // The video changed since: the old thumbnail is no longer its picture.
        made.setText("Thumb::MTime", "1");
        QVERIFY(made.save(conventionPath(cacheHome, video), "PNG"));
        QVERIFY(thumbnailFor(video).isNull());
    }

    void brokenOrGoneFilesHaveNone_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("garbage named .jpg") << QByteArray(5000, 'x');
        QTest::newRow("a JPEG cut short") << encoded(landscape(400, 200), "JPEG").left(20);
        QTest::newRow("empty") << QByteArray();
    }
    void brokenOrGoneFilesHaveNone() {
        QFETCH(QByteArray, bytes);
        const QString path = file("broken.jpg");
        write(path, bytes);
        QVERIFY(thumbnailFor(path).isNull());
        QVERIFY(!QFile::exists(conventionPath(cacheHome, path)));
        QVERIFY(thumbnailFor(file("never-there.png")).isNull());
    }

    void theFilesTabShowsThePictureOrTheIcon() {
        Screen screen;
        const QString picture = file("photo.png");
        const QString broken = file("broken.jpg");
        write(picture, encoded(landscape(400, 200), "PNG"));
        write(broken, QByteArray(100, 'x'));
        screen.selectTab(2);
        for (const QString& path : {picture, broken}) {
            StateUpdate update;
            update.storedFile = {QFileInfo(path).fileName().toStdString(),
                                 {path.toStdString(), "1 KB", "1 KB", "1 KB"}};
            screen.state.apply(update);
        }
        QTRY_COMPARE(screen.visibleItems("fileThumbnail").size(), 1);
        QCOMPARE(screen.visibleItems("fileIcon").size(), 1);
        QVERIFY(QFile::exists(conventionPath(cacheHome, picture)));
    }
};

QTEST_MAIN(ThumbnailsTest)
#include "thumbnails_test.moc"
