#include "thumbnails.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QRunnable>
#include <QSaveFile>
#include <QUrl>

namespace pelnor {
namespace {

constexpr int normalSize = 128;  // the convention's "normal" size

// Decoding costs time in proportion to the pixels, whatever the file's size
// (a few megabytes of compressed zeros can say 30000×30000 pixels): pictures
// past this get none.
constexpr qint64 maxPixels = 100'000'000;

QString cacheDirectory() {
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!base.startsWith('/')) base = QDir::homePath() + "/.cache";
    return base + "/thumbnails/normal";
}

QByteArray fileUri(const QString& path) { return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded(); }

// The picture at thumbnail size, upright; null past maxPixels, refused from
// its header. One whose header tells no size is decoded whole, which Qt's
// allocation limit bounds.
QImage decode(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) return {};
    if (size.isValid() && (size.width() > normalSize || size.height() > normalSize))
        reader.setScaledSize(size.scaled(normalSize, normalSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > normalSize || image.height() > normalSize))
        image = image.scaled(normalSize, normalSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

// Written whole or not at all, readable by the user only.
void cache(QImage image, const QString& path, const QString& into, qint64 mtime) {
    if (!QDir().mkpath(QFileInfo(into).path())) return;
    QFile::setPermissions(QFileInfo(into).path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    image.setText("Thumb::URI", QString::fromLatin1(fileUri(path)));
    image.setText("Thumb::MTime", QString::number(mtime));
    image.setText("Software", "Pelnor");
    QSaveFile out(into);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG")) return;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.commit();
}

class ThumbnailResponse : public QQuickImageResponse, public QRunnable {
public:
    explicit ThumbnailResponse(QString path) : m_path(std::move(path)) { setAutoDelete(false); }

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_image.isNull() ? QStringLiteral("no thumbnail") : QString(); }

    void run() override {
        m_image = thumbnailFor(m_path);
        emit finished();
    }

private:
    QString m_path;
    QImage m_image;
};

}  // namespace

QString thumbnailCacheFile(const QString& path) {
    return cacheDirectory() + "/" +
           QString::fromLatin1(QCryptographicHash::hash(fileUri(path), QCryptographicHash::Md5).toHex()) + ".png";
}

QImage thumbnailFor(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile()) return {};
    const qint64 mtime = file.lastModified().toSecsSinceEpoch();
    const QString cached = thumbnailCacheFile(path);
    if (QImage thumbnail(cached); !thumbnail.isNull() && thumbnail.text("Thumb::MTime") == QString::number(mtime))
        return thumbnail;
    QImage image = decode(path);
    if (!image.isNull()) cache(image, path, cached, mtime);
    return image;
}

QString thumbnailSource(const QString& path) {
    // By name only: the window asks for nothing it could not show.
    const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    if (!type.startsWith("image/") && !type.startsWith("video/")) return {};
    return "image://thumbnails/" + QString::fromLatin1(path.toUtf8().toHex());
}

ThumbnailProvider::ThumbnailProvider() { m_pool.setMaxThreadCount(2); }

QQuickImageResponse* ThumbnailProvider::requestImageResponse(const QString& id, const QSize&) {
    auto* response = new ThumbnailResponse(QString::fromUtf8(QByteArray::fromHex(id.toLatin1())));
    m_pool.start(response);
    return response;
}

}  // namespace pelnor
