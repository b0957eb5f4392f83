// The monitor's upkeep: history pruning, store maintenance and the clearing
// of copied secrets.
#include "Capture/ClipboardMonitor.h"

#include "Model/AppSettings.h"
#include "Model/ClipboardDatabaseActor.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Core/UserDefaults.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
// The panel's remembered size; forgotten once expiry has emptied the
// unpinned history, so the panel opens at its default size again.
const QString panelSizeKey = QStringLiteral("ClipboardPanelSize");
} // namespace

void ClipboardMonitor::pruneToHistoryLimit()
{
    databaseActor_->enforceHistoryLimit(AppSettings::shared().historyLimit());
}

void ClipboardMonitor::pruneExpiredHistory()
{
    const AppSettings::HistoryRetention retention = AppSettings::shared().historyRetention();
    if (retention == AppSettings::HistoryRetention::never)
        return;
    const std::chrono::seconds maximumAge(AppSettings::rawValue(retention));
    // What the last pass left cannot have expired yet: the pass would find
    // nothing, so the database actor is not woken for it.
    if (oldestUnpinned_
        && (!oldestUnpinned_->isValid() || *oldestUnpinned_ >= ClipboardDatabaseActor::expiryCutoff(maximumAge))) {
        scheduleExpiryPass();
        return;
    }
    const quint64 savesBefore = storeSaves_;
    QPointer<ClipboardMonitor> self(this);
    databaseActor_->deleteExpiredItems(maximumAge)
        .then(QCoreApplication::instance(), [self, savesBefore](const ClipboardDatabaseActor::ExpiryPass& pass) {
            if (pass.emptiedHistory)
                UserDefaults::standard().remove(panelSizeKey);
            if (!self)
                return;
            // A save since the pass was asked for may have pinned, unpinned or
            // added items the pass did not see.
            if (pass.complete && self->storeSaves_ == savesBefore)
                self->oldestUnpinned_ = pass.oldestUnpinned;
            self->scheduleExpiryPass();
        });
}

void ClipboardMonitor::scheduleExpiryPass()
{
    Clock& clock = Clock::shared();
    if (checkStaleHistoryTimer_)
        clock.cancel(*checkStaleHistoryTimer_);
    checkStaleHistoryTimer_.reset();
    const AppSettings::HistoryRetention retention = AppSettings::shared().historyRetention();
    if (retention == AppSettings::HistoryRetention::never || (oldestUnpinned_ && !oldestUnpinned_->isValid()))
        return; // nothing can expire before a save or a change of the setting
    // The oldest unpinned item goes once the cut-off has passed it: an item
    // exactly at the cut-off stays.
    nextExpiryPass_ = oldestUnpinned_ ? oldestUnpinned_->addSecs(AppSettings::rawValue(retention)).addMSecs(1)
                                      : clock.now().addMSecs(retentionInterval.count());
    checkStaleHistoryTimer_ = clock.scheduleAt(nextExpiryPass_, [this] {
        checkStaleHistoryTimer_.reset();
        pruneExpiredHistory();
    });
}

void ClipboardMonitor::storeSaved()
{
    ++storeSaves_;
    oldestUnpinned_.reset();
    // A pass due sooner stays; a burst of saves is looked at once.
    if (!checkStaleHistoryTimer_ || nextExpiryPass_ > Clock::shared().now().addMSecs(retentionInterval.count()))
        scheduleExpiryPass();
}

QFuture<void> ClipboardMonitor::checkpointDatabase()
{
    return databaseActor_->checkpointWAL();
}

QFuture<void> ClipboardMonitor::vacuumDatabase()
{
    return databaseActor_->vacuumStore();
}

void ClipboardMonitor::scheduleSecretClear(const QString& text)
{
    Clock& clock = Clock::shared();
    if (secretClearTask_)
        clock.cancel(*secretClearTask_);
    secretClearTask_ = clock.scheduleOnce(secretClearDelay, [this, text] {
        secretClearTask_.reset();
        clearSecretIfUnchanged(text);
    });
}

void ClipboardMonitor::clearSecretIfUnchanged(const QString& text)
{
    Pasteboard& pasteboard = Pasteboard::general();
    const qint64 changeCount = pasteboard.changeCount();
    QPointer<ClipboardMonitor> self(this);
    // The pasteboard may hold a large copy by now: compared off this thread.
    auto stillThere = std::make_shared<bool>(false);
    pasteboard.fetchInBackground(
        Pasteboard::ReadPurpose::capture,
        [stillThere, text](
            const QMimeData* mime) { *stillThere = PasteboardOffer(mime).string(PasteboardType::string) == text; },
        [self, stillThere, &pasteboard, changeCount] {
            if (!self || !*stillThere || pasteboard.changeCount() != changeCount)
                return;
            // The clearing is our own change: the poll must not take it as a copy.
            self->lastChangeCount_ = pasteboard.clearContents();
        });
}
