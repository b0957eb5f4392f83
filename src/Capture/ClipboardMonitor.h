#pragma once

#include "Capture/CaptureInputs.h"
#include "Capture/CaptureProcessor.h"
#include "Capture/CapturedItem.h"
#include "Platform/Core/Clock.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ClipboardDatabaseActor;
class ObjectStore;
class Pasteboard;

// The capture engine. It checks the general pasteboard's change count each
// time the pasteboard reports a change (else ten times a second), reads and
// filters every change it takes (on the pasteboard's worker thread, so a copy
// of any size holds up no window), and hands each accepted snapshot to its
// CaptureProcessor. It also keeps the history within its limits and clears
// copied secrets. Main thread only; created once at start-up and kept until
// quit.
class ClipboardMonitor : public QObject {
    Q_OBJECT
public:
    using CaptureInputs = ::CaptureInputs;
    using CapturedItem = ::CapturedItem;

    // The poll of a pasteboard that does not report its changes, at this
    // rate whether it is busy or idle.
    static constexpr std::chrono::milliseconds activePollingInterval{100};
    // A pasteboard that reports its changes is checked on its reports only:
    // its change count moves with a report, so a poll would find nothing
    // the report did not announce.
    // A change is taken no sooner than this after the previous one.
    static constexpr std::chrono::milliseconds minimumChangeSpacing{250};
    // A retention pass comes when the oldest unpinned item left expires, or
    // this long after a save of the store, or after a pass that could not
    // read the store: an item goes within this time after it expired.
    static constexpr std::chrono::milliseconds retentionInterval{30000};
    static constexpr std::chrono::milliseconds themeDebounce{1000};
    // The prewarm of code previews after creation waits until start-up has
    // settled: highlighting starts the highlighter's engine, a heavy step.
    static constexpr std::chrono::milliseconds startupPrewarmDelay{1000};
    static constexpr std::chrono::milliseconds secretClearDelay{90000};
    static constexpr std::chrono::milliseconds lazyReadInterval{100};
    static constexpr qint64 maximumLazyReads = 200;

    // Starts no polling. Whatever the pasteboard holds now is never captured.
    // Becomes the shared monitor.
    explicit ClipboardMonitor(std::shared_ptr<ObjectStore> modelContainer, QObject* parent = nullptr);
    ~ClipboardMonitor() override;

    // The live monitor, or nullptr before the first one is created (and after
    // it is destroyed). Callers do nothing when it is absent.
    static ClipboardMonitor* shared();

    // Arms polling (unless capture is paused), prunes the history and arms
    // the next retention pass. Called once.
    void startMonitoring();
    // Replaces any pending check with one after delay.
    void scheduleNextCheck(std::chrono::milliseconds delay);
    // One poll of the change count (run by the check timer). A change too
    // soon after the last one taken is checked again when the spacing has
    // passed: by the next 0.1-s poll, or at that moment for a pasteboard
    // that reports its changes.
    void checkForChanges();
    // Follows the capture pause: stops polling while paused; on resume skips
    // what was copied during the pause and polls again.
    void syncCaptureState();
    // Reads, filters and hands on the change the poll took; attempt counts
    // the re-reads of a source that writes its data lazily.
    void capturePasteboard(Pasteboard& pasteboard, qint64 attempt);
    // Clears text from the pasteboard in 90 s if it is still there;
    // replaces a pending clearing.
    void scheduleSecretClear(const QString& text);

    // Skips our own pasteboard write: pass the change count that the write
    // returned (Pasteboard::writeItems / setContents). Only the change with
    // exactly that count is skipped, so a copy the user makes right after is
    // still captured.
    void ignoreNextChange(qint64 ownChangeCount);

    // Identifiers of items the panel is deleting; duplicate detection never
    // matches them. The panel empties it on "panelWillShow".
    QSet<QUuid>& deletingIds() { return deletingIds_; }

    // History housekeeping; both return at once, the work runs on the
    // database actor.
    void pruneToHistoryLimit();
    void pruneExpiredHistory();
    // Store maintenance for the panel; failures are the actor's to log.
    QFuture<void> checkpointDatabase();
    QFuture<void> vacuumDatabase();

    // The stage that classifies and stores accepted snapshots (owned).
    void setCaptureProcessor(std::unique_ptr<CaptureProcessor> processor);
    CaptureProcessor* captureProcessor() const { return processor_.get(); }
    // Highlights the previews of stored code items (force: even those that
    // already have highlighted lines). Run once after creation and 1 s after
    // the last of a burst of code-theme changes.
    void setCodePreviewPrewarm(std::function<void(bool force)> prewarm);

    const std::shared_ptr<ObjectStore>& modelContainer() const { return modelContainer_; }
    ClipboardDatabaseActor& databaseActor() const { return *databaseActor_; }

    qint64 lastChangeCount() const { return lastChangeCount_; }
    qint64 idleTicks() const { return idleTicks_; }
    // When the poll last took a change, on the continuous clock
    // (Clock::uptime); absent until the first one.
    std::optional<std::chrono::milliseconds> lastProcessedUptime() const { return lastProcessedUptime_; }
    // Whether changes are checked for (false while paused).
    bool isPolling() const { return watching_; }
    bool hasPendingSecretClear() const { return secretClearTask_.has_value(); }

private:
    // The pasteboard reported a change: check it on the next turn of the
    // event loop (a report may come from inside a write whose caller has yet
    // to mark it as ours).
    void changeReported();
    // Arms the next poll of a pasteboard that does not report its changes.
    void scheduleNextPoll();
    // Arms the next retention pass from what the last one left (see
    // retentionInterval); none while nothing can expire before a save.
    void scheduleExpiryPass();
    // Any context saved the store: what the last retention pass left is no
    // longer known.
    void storeSaved();
    void themeChanged();
    void runPrewarm(bool force);
    void clearSecretIfUnchanged(const QString& text);
    // What the capture worker made of one copy (see ClipboardMonitor.cpp).
    struct CopyRead;
    // Back on the main thread: clears a secret, reads again later, or hands
    // the snapshot on.
    void takeCopy(CopyRead read, Pasteboard& pasteboard, qint64 attempt);
    void scheduleLazyRead(Pasteboard& pasteboard, qint64 attempt);
    bool takeIgnoredChange(qint64 changeCount);

    std::shared_ptr<ObjectStore> modelContainer_;
    std::unique_ptr<ClipboardDatabaseActor> databaseActor_;
    std::optional<Clock::TimerId> checkClipboardChangeTimer_;
    // Capture runs (not paused): a report arms a check.
    bool watching_ = false;
    // The next retention pass, on the wall clock.
    std::optional<Clock::TimerId> checkStaleHistoryTimer_;
    QDateTime nextExpiryPass_;
    // When the oldest unpinned item was copied, as the last retention pass
    // left the store (invalid: none was left); unknown after any later save.
    std::optional<QDateTime> oldestUnpinned_;
    // Saves of the store so far (on this thread's count).
    quint64 storeSaves_ = 0;
    qint64 lastChangeCount_ = 0;
    // The change count of our own write still to be skipped.
    std::optional<qint64> ignoredChangeCount_;
    std::optional<Clock::TimerId> secretClearTask_;
    std::optional<std::chrono::milliseconds> lastProcessedUptime_;
    qint64 idleTicks_ = 0;
    std::optional<Clock::TimerId> themeDebounceTask_;
    std::optional<Clock::TimerId> lazyReadTask_;
    // The change count of the newest capture asked for, read by the capture
    // worker: the work of a copy already replaced is skipped.
    std::shared_ptr<std::atomic<qint64>> newestCapture_ = std::make_shared<std::atomic<qint64>>(0);
    std::optional<Clock::TimerId> startupPrewarmTask_;
    QSet<QUuid> deletingIds_;
    std::unique_ptr<CaptureProcessor> processor_;
    std::function<void(bool)> prewarm_;
};
