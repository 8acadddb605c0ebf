// Thumbnails of received files on real pictures in a temporary directory,
// with the cache in a temporary XDG_CACHE_HOME: size and EXIF orientation,
// the freedesktop cache file, a thumbnail another program made, broken
// pictures, pictures past the size bound (decompression bombs built here: a
// header saying tens of thousands of pixels square over a few bytes or a
// stream of compressed zeros); and the Files tab showing the picture or the icon.

#include "thumbnails.hpp"
#include "screen_fixture.hpp"
#include "window.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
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

// Bits packed from the lowest bit of each byte up, as deflate and WebP's
// lossless format read them.
class Bits {
public:
    void put(quint32 value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1);
    }
    // A prefix code, its first bit the code's highest.
    void code(quint32 value, int length) {
        for (int i = length - 1; i >= 0; --i) bit((value >> i) & 1);
    }
    void zeros(qint64 count) { m_bits += count; }
    QByteArray bytes() const { return m_bytes + QByteArray((m_bits + 7) / 8 - m_bytes.size(), '\0'); }

private:
    void bit(bool on) {
        if (m_bytes.size() <= m_bits / 8) m_bytes.resize(m_bits / 8 + 1, '\0');
        if (on) m_bytes[m_bits / 8] = char(m_bytes[m_bits / 8] | (1 << (m_bits % 8)));
        ++m_bits;
    }
    QByteArray m_bytes;
    qint64 m_bits = 0;
};

// A zlib stream of `count` zero bytes, about count/1000 bytes long, written
// straight (a compressor takes seconds over gigabytes): one dynamic block
// whose codes are 1 bit for "258 more of the same" and 1 bit for "distance 1",
// so the bulk is zero bits.
QByteArray deflatedZeros(qint64 count) {
    Bits out;
    out.put(1, 1);   // the last block
    out.put(2, 2);   // dynamic codes
    out.put(29, 5);  // 286 literal/length codes
    out.put(1, 5);   // 2 distance codes
    out.put(14, 4);  // 18 code length codes, in their order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
    for (int length : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2}) out.put(length, 3);
    // Code lengths: 18 (a run of zeros) is "0", 1 is "10", 2 is "11".
    const auto zeroLengths = [&](int run) {
        out.code(0, 1);
        out.put(run - 11, 7);
    };
    out.code(3, 2);  // literal 0: 2 bits
    zeroLengths(138);
    zeroLengths(117);
    out.code(3, 2);  // end of block: 2 bits
    zeroLengths(28);
    out.code(2, 2);  // length 258: 1 bit
    out.code(2, 2);  // distance 1: 1 bit
    out.code(2, 2);  // distance 2: 1 bit
    // The data: literal 0 is "10", end of block "11", length 258 "0", distance 1 "0".
    out.code(2, 2);
    out.zeros(2 * ((count - 1) / 258));
    for (qint64 i = 0; i < (count - 1) % 258; ++i) out.code(2, 2);
    out.code(3, 2);
    QByteArray stream = "\x78\x01" + out.bytes();
    QDataStream(&stream, QIODevice::Append) << quint32((count % 65521) << 16 | 1);  // Adler-32 of zeros
    return stream;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A whole, valid PNG of black 8-bit RGB pixels, which Qt reads scaled as it
// goes (no allocation of the whole picture stops it).
QByteArray blackPng(quint32 width, quint32 height) {
    QByteArray png("\x89PNG\r\n\x1a\n");
    QDataStream out(&png, QIODevice::Append);
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        const QByteArray typed = type + data;
        out << quint32(data.size());
        out.writeRawData(typed.constData(), int(typed.size()));
        out << crc32(typed);
    };
    QByteArray header;
    QDataStream(&header, QIODevice::WriteOnly)
        << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
    chunk("IHDR", header);
    chunk("IDAT", deflatedZeros(qint64(height) * (1 + qint64(width) * 3)));  // rows of filter 0, then 0s
    chunk("IEND", {});
    return png;
}

// A small JPEG whose frame header says `side`×`side`: its decoder makes up
// the missing data.
QByteArray jpegSaying(quint16 side) {
    QByteArray jpeg = encoded(landscape(64, 32), "JPEG");
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");  // baseline frame: length, precision, height, width
    QByteArray size;
    QDataStream(&size, QIODevice::WriteOnly) << side << side;
    return jpeg.replace(frame + 5, 4, size);
}

// A lossless WebP of `side`×`side` pixels in 8 bytes: every code has one
// symbol, so each pixel takes no bits.
QByteArray webpOfNothing(quint32 side) {
    Bits bits;
    bits.put(0x2F, 8);
    bits.put(side - 1, 14);                           // width
    bits.put(side - 1, 14);                           // height
    bits.put(0, 4);                                   // no alpha, version 0
    bits.put(0, 3);                                   // no transform, no colour cache, one prefix code group
    for (int i = 0; i < 5; ++i) bits.put(0b0001, 4);  // simple code of one 1-bit symbol: 0
    const QByteArray data = bits.bytes();
    QByteArray webp;
    QDataStream out(&webp, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(12 + data.size());
    out.writeRawData("WEBPVP8L", 8);
    out << quint32(data.size());
    out.writeRawData(data.constData(), int(data.size()));
    return webp;
}

// A GIF whose screen and one frame are `side`×`side`, with one code of data.
QByteArray gifSaying(quint16 side) {
    QByteArray gif("GIF89a");
    QDataStream out(&gif, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    out << side << side << quint8(0x80) << quint8(0) << quint8(0) << quint32(0xFFFFFF00) << quint16(0xFFFF);
    out << quint8(',') << quint16(0) << quint16(0) << side << side << quint8(0);
    out << quint8(2) << quint8(2) << quint16(0x0144) << quint8(0) << quint8(';');
    return gif;
}

// An 8-bit run-length BMP of `side`×`side` whose data ends the picture at once.
QByteArray bmpSaying(qint32 side) {
    QByteArray bmp("BM");
    QDataStream out(&bmp, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataAt = 14 + 40 + 256 * 4;
    out << quint32(dataAt + 2) << quint32(0) << dataAt;
    out << quint32(40) << side << side << quint16(1) << quint16(8) << quint32(1) << quint32(2) << qint32(2835)
        << qint32(2835) << quint32(256) << quint32(0);
    out.writeRawData(QByteArray(256 * 4, '\0').constData(), 256 * 4);
    out << quint16(0x0100);  // end of picture
    return bmp;
}

// A grey TIFF of `side`×`side` in one deflated strip, cut after 100 bytes.
QByteArray tiffSaying(quint32 side) {
    QByteArray tiff("II*\0", 4);
    QDataStream out(&tiff, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    struct Field {
        quint16 tag, type;
        quint32 value;
    };
    const QList<Field> fields{{256, 4, side}, {257, 4, side}, {258, 3, 8},    {259, 3, 8},  {262, 3, 1},
                              {273, 4, 0},    {277, 3, 1},    {278, 4, side}, {279, 4, 100}};
    const quint32 stripAt = 8 + 2 + 12 * quint32(fields.size()) + 4;
    out << quint32(8) << quint16(fields.size());
    for (const Field& field : fields) {
        out << field.tag << field.type << quint32(1);
        const quint32 value = field.tag == 273 ? stripAt : field.value;
        if (field.type == 3) out << quint16(value) << quint16(0);
        else out << value;
    }
    out << quint32(0);
    const QByteArray strip = deflatedZeros(qint64(side) * side).left(100);
    out.writeRawData(strip.constData(), int(strip.size()));
    return tiff;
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

    // Decoding costs time in proportion to the pixels, whatever the file's
    // size: a picture past 100 megapixels is refused from its header, before
    // any decoder runs (so none of them warns), and keeps its icon.
    void picturesPastTheBoundAreRefusedFromTheirHeader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("thumbnail");
        QTest::newRow("PNG of 100 megapixels") << blackPng(10000, 10000) << true;
        QTest::newRow("PNG a row past") << blackPng(10000, 10001) << false;
        QTest::newRow("PNG bomb") << blackPng(30000, 30000) << false;
        QTest::newRow("JPEG bomb") << jpegSaying(30000) << false;
        QTest::newRow("WebP bomb") << webpOfNothing(16383) << false;
        QTest::newRow("GIF bomb") << gifSaying(30000) << false;
        QTest::newRow("BMP bomb") << bmpSaying(16000) << false;
        QTest::newRow("TIFF bomb") << tiffSaying(30000) << false;
    }
    void picturesPastTheBoundAreRefusedFromTheirHeader() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, thumbnail);
        const QString path = file("picture");
        write(path, bytes);
        QTest::failOnWarning(QRegularExpression(".*"));

        const QImage made = thumbnailFor(path);
        QCOMPARE(made.isNull(), !thumbnail);
        QCOMPARE(QFile::exists(conventionPath(cacheHome, path)), thumbnail);
        if (thumbnail) QCOMPARE(made.size(), QSize(128, 128));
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
