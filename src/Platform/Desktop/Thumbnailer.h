#pragma once

#include <QImage>
#include <QString>

#include <optional>

// Small pictures of files for the panel's rows and previews.
class Thumbnailer {
public:
    virtual ~Thumbnailer() = default;

    // A picture of the file that fits in a square of pixelSize: the
    // freedesktop thumbnail cache's entry when it holds a current one, else
    // the file decoded at that size when it is an image. Absent when neither
    // gives one. Safe to call from any thread; it may take a while.
    virtual std::optional<QImage> thumbnail(const QString& path, int pixelSize) const = 0;
    // The icon of the file's type (the icon theme's, else our drawing of its
    // kind), pixelSize square. Main thread only.
    virtual std::optional<QImage> fileIcon(const QString& path, int pixelSize) const = 0;

    // The layer in use: the desktop's unless a test installed another.
    static Thumbnailer& shared();
    static void setShared(Thumbnailer* thumbnailer);
};

// The freedesktop thumbnail cache ($XDG_CACHE_HOME/thumbnails), QImageReader
// with scaled decoding, and the file-type icons by the file's MIME type.
class DesktopThumbnailer final : public Thumbnailer {
public:
    std::optional<QImage> thumbnail(const QString& path, int pixelSize) const override;
    std::optional<QImage> fileIcon(const QString& path, int pixelSize) const override;

    // The cached thumbnail of path when one at least pixelSize large is
    // stored and was made from the file as it is now (Thumb::MTime).
    static std::optional<QImage> cachedThumbnail(const QString& path, int pixelSize);
};
