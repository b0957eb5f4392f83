/*
 * Fills in what a stored capture still lacks, once the slow source has answered. Each load method
 * starts a fetch or a job on the worker and comes back through thenWhileAlive, so no result
 * reaches a destroyed object. The write step then looks the item up by its identifier, gives up if
 * it is gone, sets the fields and saves.
 */
#include "Capture/CaptureFollowUps.h"

#include "Capture/CaptureImages.h"
#include "Model/ClipboardItem.h"
#include "Platform/Core/FutureContinuation.h"
#include "Platform/Desktop/MediaInfo.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Core/SerialExecutor.h"
#include "Recognition/Links/LinkMetadataService.h"

namespace {
constexpr int thumbnailSize = 40;
constexpr int previewSize = 200;
} // namespace

CaptureFollowUps::CaptureFollowUps(ModelContext& context, SerialExecutor& worker, LinkFetcher fetcher, QObject* parent)
    : QObject(parent)
    , context_(context)
    , worker_(worker)
    , fetcher_(std::move(fetcher))
{
    if (!fetcher_)
        fetcher_ = [](const QUrl& url) { return LinkMetadataService::shared().fetchMetadata(url); };
}

void CaptureFollowUps::loadLinkPreview(qint64 id, const QUrl& page)
{
    thenWhileAlive(fetcher_(page), this, [this, id](const LinkMetadata& metadata) { applyLinkMetadata(id, metadata); });
}

void CaptureFollowUps::applyLinkMetadata(qint64 id, const LinkMetadata& metadata)
{
    const auto item = context_.model<ClipboardItem>(id);
    if (!item || !item->isLive() || metadata.isEmpty())
        return;
    // A title the item already has wins; only a missing or blank one is replaced. The fields below
    // differ: a fetched value overwrites the old one, and an absent one leaves it as it was.
    if (metadata.title && (!item->linkTitle() || item->linkTitle()->trimmed().isEmpty()))
        item->setLinkTitle(metadata.title);
    if (metadata.description)
        item->setLinkDescription(metadata.description);
    if (metadata.thumbnailData)
        item->setLinkThumbnailData(metadata.thumbnailData);
    if (metadata.previewData)
        item->setLinkPreviewData(metadata.previewData);
    saveQuietly();
}

std::pair<std::optional<QByteArray>, std::optional<QByteArray>> CaptureFollowUps::extractMediaArtwork(const QUrl& file)
{
    for (const QByteArray& picture : MediaInfo::artworkImages(file.toLocalFile())) {
        auto thumbnail = CaptureImages::makeImageThumbnail(picture, thumbnailSize);
        if (!thumbnail)
            continue;
        // Both sizes must succeed before a picture is chosen, so the pair is either complete or
        // empty. With sizes 40 and 200 the results fit squares of 80 and 400 pixels.
        auto preview = CaptureImages::makeImageThumbnail(picture, previewSize);
        if (!preview)
            continue;
        return {std::move(thumbnail), std::move(preview)};
    }
    return {};
}

void CaptureFollowUps::loadMediaArtwork(qint64 id, const QUrl& audioFile)
{
    // The job holds a copy of the URL and calls a static method, so it never touches this object
    // from the worker.
    thenWhileAlive(worker_.submit([audioFile] { return extractMediaArtwork(audioFile); }), this,
        [this, id](const std::pair<std::optional<QByteArray>, std::optional<QByteArray>>& artwork) {
            if (artwork.first)
                applyMediaArtwork(id, *artwork.first, artwork.second);
        });
}

void CaptureFollowUps::applyMediaArtwork(qint64 id, const QByteArray& thumbnail, const std::optional<QByteArray>& preview)
{
    const auto item = context_.model<ClipboardItem>(id);
    if (!item || !item->isLive())
        return;
    item->setMediaThumbnailData(thumbnail);
    if (preview)
        item->setMediaPreviewData(preview);
    saveQuietly();
}

void CaptureFollowUps::loadImagePreview(qint64 id, const QByteArray& imageBytes)
{
    if (imageBytes.isEmpty())
        return;
    thenWhileAlive(worker_.submit([imageBytes] { return CaptureImages::makeImageThumbnail(imageBytes, previewSize); }), this,
        [this, id](const std::optional<QByteArray>& preview) {
            if (!preview)
                return;
            // Looked up only now, since the item may have been deleted while the preview was being
            // made.
            const auto item = context_.model<ClipboardItem>(id);
            if (!item || !item->isLive() || item->type() != ClipboardItemType::media)
                return;
            item->setMediaPreviewData(preview);
            saveQuietly();
        });
}

void CaptureFollowUps::saveQuietly()
{
    // A failed save leaves the fields pending; the next save stores them.
    context_.save();
}
