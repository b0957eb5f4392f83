/*
 * Follows the pasteboard's change count and passes accepted copies to the capture processor. A
 * timer armed by scheduleNextCheck runs checkForChanges, which takes a change and calls
 * capturePasteboard; CopyRead::of then reads and filters on the pasteboard's worker, and takeCopy
 * finishes on the main thread. The two threads share newestCapture_ and one CopyRead, which the
 * worker fills before the completion looks at it. Change counts tie the steps together: a result
 * whose count is no longer current is dropped.
 */
#include "Capture/ClipboardMonitor.h"

#include "Capture/AdultDomainFilter.h"
#include "Capture/CaptureFilter.h"
#include "Capture/PasteboardReader.h"
#include "Capture/SecretTokenDetector.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardDatabaseActor.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Desktop/Workspace.h"
#include "Platform/Store/ObjectStore.h"

namespace {
// Not owned. The monitor created last takes the place of an earlier one.
ClipboardMonitor* sharedMonitor = nullptr;
}

ClipboardMonitor::ClipboardMonitor(std::shared_ptr<ObjectStore> modelContainer, QObject* parent)
    : QObject(parent)
    , modelContainer_(std::move(modelContainer))
    , databaseActor_(std::make_unique<ClipboardDatabaseActor>(modelContainer_))
{
    Pasteboard& pasteboard = Pasteboard::general();
    lastChangeCount_ = pasteboard.changeCount();
    sharedMonitor = this;
    // Saves of other threads' contexts come queued to this thread.
    connect(&modelContainer_->saveNotifier(), &StoreSaveNotifier::saved, this, &ClipboardMonitor::storeSaved);
    // The destructor does not take this observer back, so it holds a QPointer, which is null once
    // the monitor is gone.
    pasteboard.setChangeObserver([self = QPointer<ClipboardMonitor>(this)] {
        if (self)
            self->changeReported();
    });

    // Compiled now so a broken pattern is reported at start-up.
    SecretTokenDetector::shared();

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(NotificationName::codeThemeChanged, this, [this](const QVariantMap&) { themeChanged(); });
    center.addObserver(NotificationName::capturePauseChanged, this, [this](const QVariantMap&) { syncCaptureState(); });

    // The handler empties the id before it does its work, as the other timer handlers below do, so
    // an id that is set belongs to a timer still pending.
    startupPrewarmTask_ = Clock::shared().scheduleOnce(startupPrewarmDelay, [this] {
        startupPrewarmTask_.reset();
        runPrewarm(false);
    });
}

ClipboardMonitor::~ClipboardMonitor()
{
    Clock& clock = Clock::shared();
    // The timers' handlers hold a plain this pointer; one left pending would run on a destroyed
    // monitor.
    for (const auto& timer : {checkClipboardChangeTimer_, checkStaleHistoryTimer_, secretClearTask_, themeDebounceTask_,
             lazyReadTask_, startupPrewarmTask_}) {
        if (timer)
            clock.cancel(*timer);
    }
    // A newer monitor may have taken the shared place already and must keep it.
    if (sharedMonitor == this)
        sharedMonitor = nullptr;
}

ClipboardMonitor* ClipboardMonitor::shared()
{
    return sharedMonitor;
}

void ClipboardMonitor::setCaptureProcessor(std::unique_ptr<CaptureProcessor> processor)
{
    processor_ = std::move(processor);
}

void ClipboardMonitor::setCodePreviewPrewarm(std::function<void(bool force)> prewarm)
{
    prewarm_ = std::move(prewarm);
}

void ClipboardMonitor::startMonitoring()
{
    // When capture is paused at start-up nothing is armed here; syncCaptureState does it on
    // resume. The history is pruned either way.
    if (!AppSettings::shared().isCapturePaused()) {
        watching_ = true;
        scheduleNextCheck(activePollingInterval);
    }
    pruneToHistoryLimit();
    pruneExpiredHistory();
    // A second call of this method would connect again and run scheduleExpiryPass twice for each
    // change of the setting.
    connect(&AppSettings::shared(), &AppSettings::historyRetentionChanged, this, &ClipboardMonitor::scheduleExpiryPass);
}

void ClipboardMonitor::scheduleNextCheck(std::chrono::milliseconds delay)
{
    Clock& clock = Clock::shared();
    // At most one check is pending at a time. Without the cancel, each report would start another
    // chain of polls beside the running one.
    if (checkClipboardChangeTimer_)
        clock.cancel(*checkClipboardChangeTimer_);
    checkClipboardChangeTimer_ = clock.scheduleOnce(delay, [this] {
        checkClipboardChangeTimer_.reset();
        checkForChanges();
    });
}

void ClipboardMonitor::changeReported()
{
    // A report may arrive while a check is waiting for the spacing to pass. The check it brings
    // forward works out the remaining wait afresh, so the spacing still holds.
    if (watching_)
        scheduleNextCheck(std::chrono::milliseconds(0));
}

void ClipboardMonitor::scheduleNextPoll()
{
    if (!Pasteboard::general().reportsChanges())
        scheduleNextCheck(activePollingInterval);
}

void ClipboardMonitor::checkForChanges()
{
    Pasteboard& pasteboard = Pasteboard::general();
    const qint64 changeCount = pasteboard.changeCount();
    if (changeCount == lastChangeCount_) {
        ++idleTicks_;
        scheduleNextPoll();
        return;
    }
    // Spacing is measured on the continuous clock, so a change of the wall
    // clock can neither stall capture nor let a burst through.
    const auto now = Clock::shared().uptime();
    if (lastProcessedUptime_ && now - *lastProcessedUptime_ < minimumChangeSpacing) {
        // lastChangeCount_ stays as it is, so the later check still sees the change. With a change
        // taken at 1000 ms and the next seen at 1100 ms, 150 ms are left; a polled pasteboard is
        // instead looked at every 100 ms and the change taken at 1300 ms. Of several copies made
        // meanwhile, the last is taken.
        const auto spacingLeft = *lastProcessedUptime_ + minimumChangeSpacing - now;
        scheduleNextCheck(pasteboard.reportsChanges() ? spacingLeft : activePollingInterval);
        return;
    }
    // Recorded before the test for our own write, so a skipped write counts as seen and also
    // starts a new spacing.
    lastChangeCount_ = changeCount;
    idleTicks_ = 0;
    // Armed before the return for an ignored change below, which would otherwise end the polling.
    scheduleNextPoll();
    lastProcessedUptime_ = now;
    if (takeIgnoredChange(changeCount))
        return;
    capturePasteboard(pasteboard, 0);
}

void ClipboardMonitor::ignoreNextChange(qint64 ownChangeCount)
{
    // A second write before the next check replaces the first mark. That is enough, since the
    // check sees only the latest count.
    ignoredChangeCount_ = ownChangeCount;
}

bool ClipboardMonitor::takeIgnoredChange(qint64 changeCount)
{
    if (!ignoredChangeCount_)
        return false;
    // With 41 marked, a check that finds 41 skips it; one that finds 42 captures, as the user's
    // copy has already replaced ours.
    const bool ours = changeCount == *ignoredChangeCount_;
    // Either way the mark is used up: a later count is a copy made after our
    // write, which is captured.
    ignoredChangeCount_.reset();
    return ours;
}

void ClipboardMonitor::syncCaptureState()
{
    if (AppSettings::shared().isCapturePaused()) {
        if (checkClipboardChangeTimer_)
            Clock::shared().cancel(*checkClipboardChangeTimer_);
        checkClipboardChangeTimer_.reset();
        watching_ = false;
        return;
    }
    // Capture was not paused, so the count must stay: moving it on would lose a copy that no check
    // has taken yet.
    if (watching_)
        return;
    watching_ = true;
    lastChangeCount_ = Pasteboard::general().changeCount();
    idleTicks_ = 0;
    scheduleNextCheck(activePollingInterval);
}

// A default value means no result: the worker leaves it untouched for a copy already replaced, and
// the completion drops it because answered is still false.
struct ClipboardMonitor::CopyRead {
    // False when the owner gave no answer or the copy was replaced first.
    bool answered = false;
    // Has a meaning only when answered is true.
    CaptureFilter::Verdict verdict = CaptureFilter::Verdict::accept;
    CaptureInputs inputs;
    bool awaitsLazyData = false;

    static CopyRead of(
        const QMimeData* mime, const std::optional<RunningApplication>& source, const CaptureFilter::Settings& settings);
};

// Everything whose cost grows with the size of a copy: decoding, the
// filters (the secret search runs over the whole text), the image bytes.
// Runs on the pasteboard's worker thread and uses only its arguments and
// the constant filters.
ClipboardMonitor::CopyRead ClipboardMonitor::CopyRead::of(
    const QMimeData* mime, const std::optional<RunningApplication>& source, const CaptureFilter::Settings& settings)
{
    CopyRead read;
    if (!mime)
        return read;
    read.answered = true;
    const PasteboardOffer offer(mime);
    // Needs only the names of the offered types, so a copy marked to be ignored is turned away
    // before its content is read.
    if (CaptureFilter::hasIgnoredType(offer.types())) {
        read.verdict = CaptureFilter::Verdict::ignoredType;
        return read;
    }
    read.inputs = PasteboardReader::read(offer, source);
    const CaptureFilter filter(SecretTokenDetector::shared(), AdultDomainFilter::shared());
    read.verdict = filter.evaluate(read.inputs, settings);
    // The inputs stay in a rejected result: takeCopy needs the text of a secret to clear it later.
    if (read.verdict != CaptureFilter::Verdict::accept)
        return read;
    // Image bytes are fetched only after the filters accept, so a rejected copy does not pay for
    // them.
    if (auto image = PasteboardReader::readImageBytes(offer)) {
        read.inputs.rawImageBytes = std::move(image->first);
        read.inputs.imageBytesAreStorageReady = image->second;
    }
    read.inputs.textIsSVGMarkup = PasteboardReader::isSVGMarkup(read.inputs.string);
    read.awaitsLazyData =
        PasteboardReader::awaitsLazyData(read.inputs, PasteboardReader::isImageLike(offer, read.inputs.types));
    return read;
}

void ClipboardMonitor::capturePasteboard(Pasteboard& pasteboard, qint64 attempt)
{
    // Attempt 0 is a fresh change. A re-read comes with a higher number, and its timer has already
    // emptied lazyReadTask_.
    if (attempt == 0 && lazyReadTask_) {
        // A newer change supersedes the re-reads of the previous one.
        Clock::shared().cancel(*lazyReadTask_);
        lazyReadTask_.reset();
    }
    // The source application and the filters' settings as they are now; the
    // content comes and is worked on off this thread. An owner that does not
    // answer in time costs this copy only, and a copy replaced while it is on
    // its way is dropped: the poll takes the newer one.
    const qint64 changeCount = pasteboard.changeCount();
    // Stored before the fetch is queued, so that an older job still waiting on the worker finds
    // another count and skips its work.
    newestCapture_->store(changeCount);
    const std::optional<RunningApplication> source = Workspace::shared().frontmostApplication();
    const CaptureFilter::Settings settings = CaptureFilter::Settings::from(AppSettings::shared());
    // Both callbacks share ownership of the result. The worker's callback holds newestCapture_ the
    // same way and never touches the monitor, which may be gone by then.
    auto read = std::make_shared<CopyRead>();
    QPointer<ClipboardMonitor> self(this);
    pasteboard.fetchInBackground(
        Pasteboard::ReadPurpose::capture,
        [read, newest = newestCapture_, changeCount, source, settings](const QMimeData* mime) {
            if (newest->load() == changeCount)
                *read = CopyRead::of(mime, source, settings);
        },
        [self, read, &pasteboard, changeCount, attempt] {
            // The count is compared once more, because the copy may have been replaced while the
            // worker was busy with it.
            if (self && read->answered && pasteboard.changeCount() == changeCount)
                self->takeCopy(std::move(*read), pasteboard, attempt);
        });
}

void ClipboardMonitor::takeCopy(CopyRead read, Pasteboard& pasteboard, qint64 attempt)
{
    AppSettings& settings = AppSettings::shared();
    // Relies on a secretToken verdict coming only from inputs that have a string. The secret
    // itself goes no further, as its verdict is not accept.
    if (read.verdict == CaptureFilter::Verdict::secretToken && settings.clearSecretsFromClipboard())
        scheduleSecretClear(*read.inputs.string);
    if (read.verdict != CaptureFilter::Verdict::accept)
        return;
    // Attempts 0 to 199 can each arm another read, so there are at most 200 re-reads, 100 ms
    // apart, or about 20 s. Attempt 200 is handed on with whatever data has come.
    if (attempt < maximumLazyReads && read.awaitsLazyData) {
        scheduleLazyRead(pasteboard, attempt + 1);
        return;
    }
    CaptureInputs& inputs = read.inputs;
    // These settings are read now, at the hand-over, while the filters worked with those copied
    // when the read was asked for.
    inputs.detectCode = settings.detectCode();
    inputs.filterAdultContent = settings.filterAdultContent();
    inputs.removeTrackingParameters = settings.removeTrackingParameters();
    inputs.excludedURLPatterns = settings.excludedURLPatternList();
    if (processor_)
        processor_->process(std::move(inputs));
}

void ClipboardMonitor::scheduleLazyRead(Pasteboard& pasteboard, qint64 attempt)
{
    lazyReadTask_ = Clock::shared().scheduleOnce(lazyReadInterval, [this, &pasteboard, attempt] {
        lazyReadTask_.reset();
        // A different count means a newer copy that no check has taken yet. The re-reads of the
        // old one end here, and checkForChanges picks up the new one.
        if (pasteboard.changeCount() == lastChangeCount_)
            capturePasteboard(pasteboard, attempt);
    });
}

void ClipboardMonitor::themeChanged()
{
    Clock& clock = Clock::shared();
    // Each change restarts the wait: changes at 0, 400 and 900 ms lead to a single prewarm at 1900
    // ms.
    if (themeDebounceTask_)
        clock.cancel(*themeDebounceTask_);
    themeDebounceTask_ = clock.scheduleOnce(themeDebounce, [this] {
        themeDebounceTask_.reset();
        // Forced, because previews that already have highlighted lines were coloured before the
        // change.
        runPrewarm(true);
    });
}

void ClipboardMonitor::runPrewarm(bool force)
{
    // Until setCodePreviewPrewarm has been called, a prewarm that falls due is dropped, not kept
    // for later.
    if (prewarm_)
        prewarm_(force);
}
