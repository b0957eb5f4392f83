#include "Capture/ClipboardMonitor.h"

#include <QPointer>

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

namespace {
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
    pasteboard.setChangeObserver([self = QPointer<ClipboardMonitor>(this)] {
        if (self)
            self->changeReported();
    });

    // Compiled now so a broken pattern is reported at start-up.
    SecretTokenDetector::shared();

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(NotificationName::codeThemeChanged, this, [this](const QVariantMap&) { themeChanged(); });
    center.addObserver(NotificationName::capturePauseChanged, this, [this](const QVariantMap&) { syncCaptureState(); });

    startupPrewarmTask_ = Clock::shared().scheduleOnce(startupPrewarmDelay, [this] {
        startupPrewarmTask_.reset();
        runPrewarm(false);
    });
}

ClipboardMonitor::~ClipboardMonitor()
{
    Clock& clock = Clock::shared();
    for (const auto& timer : {checkClipboardChangeTimer_, checkStaleHistoryTimer_, secretClearTask_, themeDebounceTask_,
             lazyReadTask_, startupPrewarmTask_}) {
        if (timer)
            clock.cancel(*timer);
    }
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
    if (!AppSettings::shared().isCapturePaused())
        scheduleNextCheck(activePollingInterval);
    pruneToHistoryLimit();
    pruneExpiredHistory();
    scheduleRetentionTimer();
}

void ClipboardMonitor::scheduleRetentionTimer()
{
    checkStaleHistoryTimer_ = Clock::shared().scheduleOnce(retentionInterval, [this] {
        scheduleRetentionTimer();
        pruneExpiredHistory();
    });
}

void ClipboardMonitor::scheduleNextCheck(std::chrono::milliseconds delay)
{
    Clock& clock = Clock::shared();
    if (checkClipboardChangeTimer_)
        clock.cancel(*checkClipboardChangeTimer_);
    checkClipboardChangeTimer_ = clock.scheduleOnce(delay, [this] {
        checkClipboardChangeTimer_.reset();
        checkForChanges();
    });
}

void ClipboardMonitor::changeReported()
{
    // While paused no check is pending, and none is armed.
    if (checkClipboardChangeTimer_)
        scheduleNextCheck(std::chrono::milliseconds(0));
}

std::chrono::milliseconds ClipboardMonitor::pollingInterval() const
{
    return Pasteboard::general().reportsChanges() ? safetyNetPollingInterval : activePollingInterval;
}

void ClipboardMonitor::checkForChanges()
{
    Pasteboard& pasteboard = Pasteboard::general();
    const qint64 changeCount = pasteboard.changeCount();
    if (changeCount == lastChangeCount_) {
        ++idleTicks_;
        scheduleNextCheck(pollingInterval());
        return;
    }
    // Spacing is measured on the continuous clock, so a change of the wall
    // clock can neither stall capture nor let a burst through.
    const auto now = Clock::shared().uptime();
    if (lastProcessedUptime_ && now - *lastProcessedUptime_ < minimumChangeSpacing) {
        const auto spacingLeft = *lastProcessedUptime_ + minimumChangeSpacing - now;
        scheduleNextCheck(pasteboard.reportsChanges() ? spacingLeft : activePollingInterval);
        return;
    }
    lastChangeCount_ = changeCount;
    idleTicks_ = 0;
    scheduleNextCheck(pollingInterval());
    lastProcessedUptime_ = now;
    if (takeIgnoredChange(changeCount))
        return;
    capturePasteboard(pasteboard, 0);
}

void ClipboardMonitor::ignoreNextChange(qint64 ownChangeCount)
{
    ignoredChangeCount_ = ownChangeCount;
}

bool ClipboardMonitor::takeIgnoredChange(qint64 changeCount)
{
    if (!ignoredChangeCount_)
        return false;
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
        return;
    }
    if (checkClipboardChangeTimer_)
        return;
    lastChangeCount_ = Pasteboard::general().changeCount();
    idleTicks_ = 0;
    scheduleNextCheck(activePollingInterval);
}

void ClipboardMonitor::capturePasteboard(Pasteboard& pasteboard, qint64 attempt)
{
    if (attempt == 0 && lazyReadTask_) {
        // A newer change supersedes the re-reads of the previous one.
        Clock::shared().cancel(*lazyReadTask_);
        lazyReadTask_.reset();
    }
    // Another program's content comes off this thread; an owner that does
    // not answer in time costs this copy only. A change while it is on its
    // way supersedes it.
    const qint64 changeCount = pasteboard.changeCount();
    QPointer<ClipboardMonitor> self(this);
    pasteboard.fetch(Pasteboard::ReadPurpose::capture, [self, &pasteboard, changeCount, attempt](const QMimeData* mime) {
        if (self && mime && pasteboard.changeCount() == changeCount)
            self->capture(PasteboardOffer(mime), pasteboard, attempt);
    });
}

void ClipboardMonitor::capture(const PasteboardOffer& offer, Pasteboard& pasteboard, qint64 attempt)
{
    if (CaptureFilter::hasIgnoredType(offer.types()))
        return;
    CaptureInputs inputs = PasteboardReader::read(offer, Workspace::shared());
    AppSettings& settings = AppSettings::shared();
    const CaptureFilter filter(SecretTokenDetector::shared(), AdultDomainFilter::shared());
    const CaptureFilter::Verdict verdict = filter.evaluate(inputs, CaptureFilter::Settings::from(settings));
    if (verdict == CaptureFilter::Verdict::secretToken && settings.clearSecretsFromClipboard())
        scheduleSecretClear(*inputs.string);
    if (verdict != CaptureFilter::Verdict::accept)
        return;

    if (auto image = PasteboardReader::readImageBytes(offer)) {
        inputs.rawImageBytes = std::move(image->first);
        inputs.imageBytesAreStorageReady = image->second;
    }
    inputs.textIsSVGMarkup = PasteboardReader::isSVGMarkup(inputs.string);
    const bool imageLike = PasteboardReader::isImageLike(offer, inputs.types);
    if (attempt < maximumLazyReads && PasteboardReader::awaitsLazyData(inputs, imageLike)) {
        scheduleLazyRead(pasteboard, attempt + 1);
        return;
    }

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
        if (pasteboard.changeCount() == lastChangeCount_)
            capturePasteboard(pasteboard, attempt);
    });
}

void ClipboardMonitor::themeChanged()
{
    Clock& clock = Clock::shared();
    if (themeDebounceTask_)
        clock.cancel(*themeDebounceTask_);
    themeDebounceTask_ = clock.scheduleOnce(themeDebounce, [this] {
        themeDebounceTask_.reset();
        runPrewarm(true);
    });
}

void ClipboardMonitor::runPrewarm(bool force)
{
    if (prewarm_)
        prewarm_(force);
}
