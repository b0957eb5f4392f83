#pragma once

#include "Capture/CapturedItem.h"

#include <QSet>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <memory>

class ClipboardItem;
class ModelContext;
class ObjectStore;

// Turns a classified capture into history on the main context: a new item,
// an entry that refers to a pinned twin, or a merge into an unpinned twin
// that moves to the top. The history is trimmed to its limit before each
// insert. Main thread only.
class CaptureStore {
public:
    // The enrichment started after a successful save.
    struct FollowUps {
        std::function<void(qint64 id, const QUrl& page)> linkPreview;
        std::function<void(qint64 id, const QUrl& audioFile)> mediaArtwork;
        std::function<void(qint64 id, const QByteArray& imageBytes)> imagePreview;
        std::function<void(qint64 id)> codePreview;
    };

    enum class Outcome { inserted, insertedReference, merged, saveFailed };

    // The whole text of a capture longer than a row keeps, made ready off
    // the main thread: for a store on disk, the file its UTF-8 bytes were
    // written to ahead of the save; else (or when that failed) the bytes.
    struct LargeText {
        QByteArray bytes;
        std::optional<QString> fileName;
    };
    // Run on a worker before storing: for a text longer than a row keeps,
    // encodes it whole, writes it to store's support folder and cuts the
    // capture's text to what the row keeps, so that the main thread neither
    // encodes, writes nor frees the whole. Nothing for a shorter text.
    static std::optional<LargeText> prepareLargeText(CapturedItem& capture, const ObjectStore& store);

    CaptureStore(
        ModelContext& context, std::function<qint64()> historyLimit, const QSet<QUuid>& deletingIds, FollowUps followUps);

    // largeText: what prepareLargeText made of the capture, if it ran.
    Outcome storeCapturedItem(
        const CapturedItem& capture, bool isFromPasswordManager, const std::optional<LargeText>& largeText = std::nullopt);
    // Deletes the unpinned items beyond the newest limit − 1 stored ones.
    static void trimToHistoryLimit(qint64 limit, ModelContext& context);
    // The new, not inserted item for a capture.
    static std::shared_ptr<ClipboardItem> makeItem(
        const CapturedItem& capture, const std::optional<LargeText>& largeText = std::nullopt);

private:
    bool save();
    void startFollowUps(
        const std::shared_ptr<ClipboardItem>& target, const CapturedItem& capture, bool isFromPasswordManager, bool newItem);
    static void mergeInto(ClipboardItem& twin, const ClipboardItem& capture, bool isFromPasswordManager);
    static void repairStoredImage(ClipboardItem& twin, const ClipboardItem& capture);

    ModelContext& context_;
    std::function<qint64()> historyLimit_;
    const QSet<QUuid>& deletingIds_;
    FollowUps followUps_;
    bool saveFailureLogged_ = false;
    bool damageReported_ = false;
};
