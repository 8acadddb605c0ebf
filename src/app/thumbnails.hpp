#pragma once
// Thumbnails of received files by the freedesktop thumbnail convention, so
// file managers and Pelnor share them: a PNG of at most 128×128 pixels at
// $XDG_CACHE_HOME/thumbnails/normal/<md5 of the file's URI>.png
// (~/.cache when unset), carrying Thumb::URI and Thumb::MTime.
//
// The window asks for them as "image://thumbnails/<hex of the UTF-8 path>"
// (FilesModel's `thumbnail` role); ThumbnailProvider answers on a thread of
// its own pool, never on the UI thread.

#include <QImage>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QThreadPool>

namespace pelnor {

// Where the thumbnail of `path` is cached.
QString thumbnailCacheFile(const QString& path);

// The cached thumbnail when it is current (its Thumb::MTime is the file's),
// whoever made it; else the picture decoded at thumbnail size with its EXIF
// orientation applied, then cached. Null for a file that is neither (not a
// picture Qt's image plugins read, broken, gone, or past 100 megapixels by
// its header). Any thread.
QImage thumbnailFor(const QString& path);

// The source the window gives an Image for `path`: empty unless its name
// says picture or video.
QString thumbnailSource(const QString& path);

class ThumbnailProvider : public QQuickAsyncImageProvider {
public:
    ThumbnailProvider();
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    QThreadPool m_pool;
};

}  // namespace pelnor
