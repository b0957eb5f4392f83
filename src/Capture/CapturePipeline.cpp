/*
 * Joins the classifier, the store, the follow-ups and the preview prewarmer into one path for each
 * snapshot. process sends the snapshot to the classification worker, and the result returns to
 * this object to be stored; the store then calls back into the follow-ups and the prewarmer.
 * realParts supplies the services for normal use, while the constructor taking Parts accepts
 * others. captureHandled closes each capture, whether or not anything was stored.
 */
#include "Capture/CapturePipeline.h"

#include "Capture/AdultDomainFilter.h"
#include "Capture/ClipboardMonitor.h"
#include "Capture/CodeDetectionMerge.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardDatabaseActor.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/FutureContinuation.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Store/ObjectStore.h"
#include "Recognition/Color/ColorFormatter.h"
#include "Recognition/Highlight/HighlightCacheService.h"

#include <QCoreApplication>

CapturePipeline::Parts CapturePipeline::realParts(ClipboardMonitor& monitor, std::function<bool()> isDark)
{
    // linkFetcher is left empty, which makes CaptureFollowUps use its shared service, and
    // returnFreeHeap keeps its default.
    Parts parts;
    parts.prewarm = [isDark = std::move(isDark)](const QStringList& lines, const std::shared_ptr<ClipboardItem>& item,
                        const std::optional<QString>& language, const QString& theme) {
        // isDark is asked at each prewarm, so a change of appearance takes effect without
        // rebuilding the pipeline.
        HighlightCacheService::shared().prewarm(lines, item, language, isDark(), theme, HighlightContext::preview);
    };
    parts.classifier.parseColor = [](const QString& text) { return ColorFormatter::parse(text); };
    parts.classifier.parseBareHex = [](const QString& text) { return ColorFormatter::parseBareHex(text); };
    // The pointer is used later on the classification worker, so the actor must outlive the jobs
    // queued there.
    ClipboardDatabaseActor* actor = &monitor.databaseActor();
    parts.classifier.hasPinnedText = [actor](const QString& text) {
        QFuture<bool> answer = actor->hasPinnedText(text);
        answer.waitForFinished();
        // A future can finish without a result, for instance when cancelled; that counts as not
        // pinned, and result() is not called on it.
        return answer.resultCount() > 0 && answer.result();
    };
    parts.classifier.detectCode = [merge = CodeDetectionMerge()](const QString& normalised,
                                      const std::optional<QString>& html, const std::optional<QString>& bundleId,
                                      const std::optional<QString>& appName) {
        return merge.merge(normalised, CodeDetectionMerge::makeDetectionText(normalised), html, bundleId, appName);
    };
    parts.classifier.isAdultURL = [](const QString& url) { return AdultDomainFilter::shared().isAdultURL(url); };
    // Classification runs off the main thread; the notification is posted on it.
    parts.classifier.imageRefused = [](QSize size) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [size] {
            NotificationCenter::defaultCenter().post(NotificationName::imageRefused,
                {{NotificationKey::width, size.width()}, {NotificationKey::height, size.height()}});
        });
    };
    return parts;
}

CapturePipeline::CapturePipeline(ClipboardMonitor& monitor, std::function<bool()> isDark)
    : CapturePipeline(monitor, realParts(monitor, std::move(isDark)))
{
}

// The heap job receives its own copy of returnFreeHeap_, so once posted it does not reach back
// into the pipeline.
CapturePipeline::CapturePipeline(ClipboardMonitor& monitor, Parts parts)
    : classifier_(std::move(parts.classifier))
    , returnFreeHeap_(std::move(parts.returnFreeHeap))
    , heapRelease_(std::make_unique<QuietTimeRelease>(
          heapQuietTime, [this] { followUpWork_.post([trim = returnFreeHeap_] { trim(); }); }))
    , storeContainer_(monitor.modelContainer())
{
    ModelContext& context = monitor.modelContainer()->mainContext();
    followUps_ = std::make_unique<CaptureFollowUps>(context, followUpWork_, std::move(parts.linkFetcher));
    prewarmer_ = std::make_unique<CodePreviewPrewarmer>(context, std::move(parts.prewarm));
    // These callbacks dereference followUps_ and prewarmer_, so both are created before the store
    // that may call them.
    CaptureStore::FollowUps followUps{
        [this](qint64 id, const QUrl& page) { followUps_->loadLinkPreview(id, page); },
        [this](qint64 id, const QUrl& file) { followUps_->loadMediaArtwork(id, file); },
        [this](qint64 id, const QByteArray& bytes) { followUps_->loadImagePreview(id, bytes); },
        [this](qint64 id) { prewarmer_->schedule(id); },
    };
    store_ = std::make_unique<CaptureStore>(
        context, [] { return AppSettings::shared().historyLimit(); }, monitor.deletingIds(), std::move(followUps));
}

CapturePipeline::~CapturePipeline() = default;

CapturePipeline& CapturePipeline::install(ClipboardMonitor& monitor, std::function<bool()> isDark)
{
    auto pipeline = std::make_unique<CapturePipeline>(monitor, std::move(isDark));
    // The reference is taken before the pointer is moved away. Moving the unique_ptr leaves the
    // pipeline at the same address, so the reference stays valid as long as the monitor keeps it.
    CapturePipeline& installed = *pipeline;
    monitor.setCodePreviewPrewarm([&installed](bool force) { installed.prewarmer().prewarmAllCodePreviews(force); });
    monitor.setCaptureProcessor(std::move(pipeline));
    return installed;
}

void CapturePipeline::process(CaptureInputs inputs)
{
    // Read before inputs is moved into the job; storing still needs the flag afterwards.
    const bool fromPasswordManager = inputs.isFromPasswordManager;
    struct Classified {
        CapturedItem captured;
        std::optional<CaptureStore::LargeText> largeText;
    };
    auto classified = classification_.submit([this, inputs = std::move(inputs)]() -> std::optional<Classified> {
        std::optional<CapturedItem> captured = classifier_.buildCapturedItem(inputs);
        if (!captured)
            return std::nullopt;
        // Encoding and writing a long text happen here to keep them off the main thread. The call
        // also shortens the captured text, so it has to come before the move below.
        auto largeText = CaptureStore::prepareLargeText(*captured, *storeContainer_);
        return Classified{std::move(*captured), std::move(largeText)};
    });
    thenWhileAlive(classified, this, [this, fromPasswordManager](const std::optional<Classified>& classified) {
        bool stored = false;
        // A merge or a reference to a pinned item counts as stored. False therefore means either
        // that nothing was worth capturing or that the save failed.
        if (classified)
            stored = store_->storeCapturedItem(classified->captured, fromPasswordManager, classified->largeText)
                != CaptureStore::Outcome::saveFailed;
        // Noted for rejected copies too, since classifying them has also used the heap.
        heapRelease_->noteUse();
        emit captureHandled(stored);
    });
}
