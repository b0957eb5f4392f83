/*
 * Answers picture requests by looking first in the memory cache, then for a running load of the
 * same key, and only then starting background work. Stored bytes and files both end in load, which
 * marks the key as in flight; when the work ends, its continuation takes the key out and puts the
 * picture in the cache or, for a file without one, its state in the failed list. File requests are
 * also checked against that list before any work starts. The item thumbnail chains both paths, the
 * file first and the stored bytes second.
 */
#include "Panel/State/Images/ImageCacheService.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>

#include "Model/ClipboardItem.h"
#include "Platform/Core/FutureContinuation.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/Desktop/Thumbnailer.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

ImageCacheService::ImageCacheService(
    Thumbnailer& thumbnailer, MemoryPressure& pressure, Background background, QObject* parent)
    : QObject(parent)
    , thumbnailer_(thumbnailer)
    , background_(std::move(background))
{
    // A warning halves what is held now and leaves the limits alone: 40 MB of pictures shrink to
    // at most 20 MB, and later inserts may fill the cache again.
    connect(&pressure, &MemoryPressure::pressure, this, [this](MemoryPressure::Level level) {
        if (level == MemoryPressure::Level::Critical)
            releaseDecoded();
        else
            cache_.shrinkTo(cache_.totalCost() / 2);
    });
}

void ImageCacheService::releaseDecoded()
{
    // Loads in flight are not stopped; their pictures still enter the cache when they end.
    cache_.clear();
    failedFiles_.clear();
}

ImageCacheService::Answer ImageCacheService::onThreadPool(Decoding decoding)
{
    return QtConcurrent::run(QThreadPool::globalInstance(), std::move(decoding));
}

QString ImageCacheService::imageKey(const QString& prefix, const QUuid& itemID)
{
    // Keys for a look-up must be built here too: a lower-case or braced identifier would miss the
    // entry.
    return prefix + itemID.toString(QUuid::WithoutBraces).toUpper();
}

QString ImageCacheService::thumbnailKey(const QString& prefix, const QUrl& fileURL)
{
    return prefix + fileURL.toString(QUrl::FullyEncoded);
}

QString ImageCacheService::thumbnailKey(const ClipboardItem& item)
{
    if (const auto url = item.fileURL())
        return thumbnailKey(thumbnailPrefix, *url);
    return imageKey(thumbnailPrefix, item.id());
}

std::optional<QByteArray> ImageCacheService::storedThumbnailData(const ClipboardItem& item)
{
    return item.type() == ClipboardItemType::file ? item.resolvedFileThumbnailData() : item.resolvedMediaThumbnailData();
}

ImageCacheService::Answer ImageCacheService::image(
    const QUuid& itemID, const std::optional<QByteArray>& bytes, const QString& prefix)
{
    if (!bytes)
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    const QString key = imageKey(prefix, itemID);
    // A hit also makes the picture the most recently used one, so it is evicted last.
    if (auto image = cache_.object(key))
        return QtFuture::makeReadyFuture(std::move(image));
    if (const auto running = inFlightTasks_.constFind(key); running != inFlightTasks_.constEnd())
        return shareRunning(*running);
    // The work holds its own QByteArray, so the caller's bytes may go away while it runs.
    auto work = background_([data = *bytes]() -> std::optional<QImage> {
        QImage image = QImage::fromData(data);
        // Undecodable bytes give a null QImage; turned into no value, it counts as a failure and
        // is not cached as a picture.
        if (image.isNull())
            return std::nullopt;
        return image;
    });
    // Without a FileLoad, load neither falls back to a type icon nor remembers a failure.
    return load(key, std::move(work), std::nullopt);
}

ImageCacheService::Answer ImageCacheService::thumbnail(const ClipboardItem& item, const QString& prefix)
{
    return fileThumbnail(item, prefix, thumbnailPoints);
}

ImageCacheService::Answer ImageCacheService::largeThumbnail(const ClipboardItem& item, const QString& prefix)
{
    return fileThumbnail(item, prefix, largeThumbnailPoints);
}

ImageCacheService::Answer ImageCacheService::itemThumbnail(const std::shared_ptr<ClipboardItem>& item)
{
    if (!hasItemThumbnail(*item))
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    if (!item->fileURL())
        return storedThumbnail(*item);
    // The answer can come from either of two loads, so it gets a promise of its own, fulfilled by
    // whichever settles it.
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    promise->start();
    const auto answer = [promise](const std::optional<QImage>& image) {
        promise->addResult(image);
        promise->finish();
    };
    // The captured shared pointer keeps the item alive until the fallback has read its stored
    // picture.
    thumbnail(*item, thumbnailPrefix).then(this, [this, item, answer](const std::optional<QImage>& image) {
        if (image)
            answer(image);
        else
            storedThumbnail(*item).then(this, answer);
    });
    return promise->future();
}

bool ImageCacheService::hasItemThumbnail(const ClipboardItem& item)
{
    return item.type() == ClipboardItemType::file || item.type() == ClipboardItemType::media;
}

ImageCacheService::Answer ImageCacheService::storedThumbnail(const ClipboardItem& item)
{
    return image(item.id(), storedThumbnailData(item), thumbnailPrefix);
}

ImageCacheService::FileState ImageCacheService::fileState(const QString& path)
{
    const QFileInfo file(path);
    // A missing file gives the default state, so two looks at an absent path compare equal and the
    // failure stands until the file appears.
    if (!file.exists())
        return {};
    return {true, file.size(), file.lastModified()};
}

// The size is not part of the key, so each size needs its own prefix; under a shared one, the
// first size loaded would answer requests for both.
ImageCacheService::Answer ImageCacheService::fileThumbnail(const ClipboardItem& item, const QString& prefix, int points)
{
    const auto fileURL = item.fileURL();
    if (!fileURL)
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    const QString key = thumbnailKey(prefix, *fileURL);
    if (auto image = cache_.object(key))
        return QtFuture::makeReadyFuture(std::move(image));
    if (const auto running = inFlightTasks_.constFind(key); running != inFlightTasks_.constEnd())
        return shareRunning(*running);
    // The bookmark is asked for only when neither the cache nor a running load can answer. The
    // decoding reads the path it gives, while the key keeps the item's own file URL.
    const auto bookmarked = item.bookmarkedFileURL();
    if (!bookmarked || !bookmarked->url.isLocalFile())
        return QtFuture::makeReadyFuture(std::optional<QImage>());
    const QString path = bookmarked->url.toLocalFile();
    // Taken before the decoding starts, so a file that changes meanwhile differs from the
    // remembered state and is tried again on the next request.
    const FileState now = fileState(path);
    if (const FileState* failed = failedFiles_.object(key)) {
        if (*failed == now)
            return QtFuture::makeReadyFuture(std::optional<QImage>());
        failedFiles_.remove(key);
    }
    // 80 points become 160 pixels, 200 points become 400.
    const int pixels = points * thumbnailScale;
    // The work captures a plain pointer, so the thumbnailer must outlive every decoding still
    // running.
    Thumbnailer* thumbnailer = &thumbnailer_;
    auto work = background_([thumbnailer, path, pixels] { return thumbnailer->thumbnail(path, pixels); });
    return load(key, std::move(work), FileLoad{path, pixels, now});
}

ImageCacheService::Answer ImageCacheService::shareRunning(const Answer& running)
{
    // A future takes one continuation only, so every further waiter gets a
    // future of its own, fulfilled when the running load ends.
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    promise->start();
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, promise] {
        // A cancelled load can finish without a result, and reading one would then be invalid; the
        // waiter gets no picture instead.
        promise->addResult(watcher->future().resultCount() > 0 ? watcher->result() : std::nullopt);
        promise->finish();
        // Deletion is deferred because this runs inside the watcher's own signal.
        watcher->deleteLater();
    });
    // Set after the connection is made, so the end of the load cannot be missed.
    watcher->setFuture(running);
    return promise->future();
}

ImageCacheService::Answer ImageCacheService::load(
    const QString& key, QFuture<std::optional<QImage>> work, std::optional<FileLoad> file)
{
    // The key is in flight before the continuation is attached: on a
    // decoding that has already ended (a fast failure on a busy machine) the
    // continuation runs at once, and would otherwise take the key out before
    // it was put in, leaving it in flight for good.
    auto promise = std::make_shared<QPromise<std::optional<QImage>>>();
    promise->start();
    const Answer answer = promise->future();
    inFlightTasks_.insert(key, answer);
    thenWhileAlive(work, this, [this, key, file = std::move(file), promise](std::optional<QImage> image) {
        // The type icon stands in for a file that gives no thumbnail (one
        // that is gone has none: its stored thumbnail stands in); the icon
        // theme is read on the GUI thread.
        if (!image && file && file->before.exists)
            image = thumbnailer_.fileIcon(file->path, file->iconPixels);
        // The key leaves the running loads and the picture enters the cache before the promise is
        // fulfilled, so code woken by the answer finds the settled state.
        inFlightTasks_.remove(key);
        // A type icon is cached like a thumbnail, so a file is remembered as failed only when it
        // gave neither. The failed list owns the new state object.
        if (image)
            cache_.insert(key, *image);
        else if (file)
            failedFiles_.insert(key, new FileState(file->before));
        promise->addResult(image);
        promise->finish();
    });
    return answer;
}
