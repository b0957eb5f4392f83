#pragma once

#include "Capture/CapturedItem.h"

#include <QSet>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>

class ClipboardItem;
class ModelContext;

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

    CaptureStore(
        ModelContext& context, std::function<qint64()> historyLimit, const QSet<QUuid>& deletingIds, FollowUps followUps);

    Outcome storeCapturedItem(const CapturedItem& capture, bool isFromPasswordManager);
    // Deletes the unpinned items beyond the newest limit − 1 stored ones.
    static void trimToHistoryLimit(qint64 limit, ModelContext& context);
    // The new, not inserted item for a capture.
    static std::shared_ptr<ClipboardItem> makeItem(const CapturedItem& capture);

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
