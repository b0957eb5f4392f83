#pragma once

#include "Panel/State/Images/ImageMemoryCache.h"

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class MemoryPressure;
class Thumbnailer;

// Decodes each picture the panel shows once, off the GUI thread, keeps it in
// a bounded memory cache under a text key, and lets requests for the same
// key share one decoding. Keys are a caller's prefix ("thumb_", "large_",
// "preview_", "preview_link_", "link_") followed by the item identifier, or
// for file thumbnails by the file's URL. The answers are futures that
// resolve on the GUI thread once the cache holds the picture. A failed
// decoding stores nothing and is tried again on the next request; a file
// of which no picture could be made (one that is gone) is tried again only
// once it changes (at most failedFilesLimit are remembered). Main
// thread only. Under memory pressure it gives back half of what it holds
// (a warning) or everything (critical).
class ImageCacheService : public QObject {
    Q_OBJECT
public:
    static constexpr int countLimit = 150;
    static constexpr int failedFilesLimit = 500;
    static constexpr qint64 totalCostLimit = 50 * 1048576;
    static constexpr int thumbnailPoints = 80;
    static constexpr int largeThumbnailPoints = 200;
    // Thumbnails are made at twice their size in points, for sharp pictures
    // on high-density screens.
    static constexpr int thumbnailScale = 2;

    using Answer = QFuture<std::optional<QImage>>;
    // A decoding, and where it runs: off the GUI thread, its answer on a future.
    using Decoding = std::function<std::optional<QImage>()>;
    using Background = std::function<Answer(Decoding)>;
    // Qt's global thread pool.
    static Answer onThreadPool(Decoding decoding);

    // Gives back pictures when pressure reports a lack of memory.
    ImageCacheService(
        Thumbnailer& thumbnailer, MemoryPressure& pressure, Background background = onThreadPool, QObject* parent = nullptr);

    // The picture encoded in bytes; nothing without bytes.
    Answer image(const QUuid& itemID, const std::optional<QByteArray>& bytes, const QString& prefix);
    // An 80- or 200-point thumbnail of the item's file; the file's type icon
    // when no thumbnail can be made.
    Answer thumbnail(const ClipboardItem& item, const QString& prefix);
    Answer largeThumbnail(const ClipboardItem& item, const QString& prefix);
    // The small picture of a file or media item, as rows and tiles show it:
    // its file's thumbnail, else the picture stored with it (no file, or none
    // made of it). Nothing for other kinds.
    Answer itemThumbnail(const std::shared_ptr<ClipboardItem>& item);
    // Only files and media have one: other items start no work.
    static bool hasItemThumbnail(const ClipboardItem& item);

    // A look-up that does not wait (rows show what is decoded at once).
    std::optional<QImage> cached(const QString& key) { return cache_.object(key); }
    static QString imageKey(const QString& prefix, const QUuid& itemID);
    static QString thumbnailKey(const QString& prefix, const QUrl& fileURL);

    // The key prefixes: a file's 80-point thumbnail or the picture stored in
    // its place, a file's 200-point thumbnail, the preview stored with a
    // file or media item, a link's preview in the hover preview, and a link
    // row's thumbnail.
    static inline const QString thumbnailPrefix = QStringLiteral("thumb_");
    static inline const QString largeThumbnailPrefix = QStringLiteral("large_");
    static inline const QString previewPrefix = QStringLiteral("preview_");
    static inline const QString linkPreviewPrefix = QStringLiteral("preview_link_");
    static inline const QString linkThumbnailPrefix = QStringLiteral("link_");
    // Where the item's small thumbnail is kept: under its file's URL, or
    // under its identifier for a picture stored with an item without a file.
    static QString thumbnailKey(const ClipboardItem& item);
    // The small picture stored with a file or media item, for when its file
    // gives none.
    static std::optional<QByteArray> storedThumbnailData(const ClipboardItem& item);

    // Lets go of every decoded picture (a long-hidden panel, critical memory
    // pressure); each is decoded again when next asked for, and a file no
    // picture came of is tried again.
    void releaseDecoded();
    const ImageMemoryCache& cache() const { return cache_; }
    bool isLoading(const QString& key) const { return inFlightTasks_.contains(key); }

private:
    // What tells a file changed since no picture could be made of it.
    struct FileState {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const FileState&) const = default;
    };
    struct FileLoad {
        QString path;
        int iconPixels = 0;
        FileState before;
    };
    static FileState fileState(const QString& path);

    Answer fileThumbnail(const ClipboardItem& item, const QString& prefix, int points);
    Answer storedThumbnail(const ClipboardItem& item);
    Answer shareRunning(const Answer& running);
    Answer load(const QString& key, QFuture<std::optional<QImage>> work, std::optional<FileLoad> file);

    Thumbnailer& thumbnailer_;
    Background background_;
    ImageMemoryCache cache_{countLimit, totalCostLimit};
    QHash<QString, Answer> inFlightTasks_;
    // Per thumbnail key, the state of the file when no picture came of it.
    QCache<QString, FileState> failedFiles_{failedFilesLimit};
};
