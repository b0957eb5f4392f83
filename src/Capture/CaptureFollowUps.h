#pragma once

#include "Recognition/Links/LinkMetadata.h"

#include <QFuture>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

class ModelContext;
class SerialExecutor;

// The enrichment that follows a saved capture: the link preview, the artwork
// of an audio file and the preview of an image copied as image data. Slow
// work runs off the main thread; each result is written after a fresh
// look-up of the item by its persistent identifier, so an item deleted in
// the meantime is left alone. Main-thread object.
class CaptureFollowUps : public QObject {
    Q_OBJECT
public:
    using LinkFetcher = std::function<QFuture<LinkMetadata>(const QUrl&)>;

    // worker runs the artwork and image work; an empty fetcher means the
    // shared link preview service.
    CaptureFollowUps(ModelContext& context, SerialExecutor& worker, LinkFetcher fetcher = {}, QObject* parent = nullptr);

    void loadLinkPreview(qint64 id, const QUrl& page);
    void loadMediaArtwork(qint64 id, const QUrl& audioFile);
    void loadImagePreview(qint64 id, const QByteArray& imageBytes);

    // (thumbnail, preview) of the first embedded picture that scales to both
    // sizes; both absent when there is none.
    static std::pair<std::optional<QByteArray>, std::optional<QByteArray>> extractMediaArtwork(const QUrl& file);

    void applyLinkMetadata(qint64 id, const LinkMetadata& metadata);
    void applyMediaArtwork(qint64 id, const QByteArray& thumbnail, const std::optional<QByteArray>& preview);

private:
    void saveQuietly();

    ModelContext& context_;
    SerialExecutor& worker_;
    LinkFetcher fetcher_;
};
