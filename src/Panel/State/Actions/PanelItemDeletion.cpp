/*
 * Hides an item and its folded copies first and deletes them from the store after a delay, one id
 * at a time. The ids live in three places: the view's pending deletions, the capture engine's
 * deleting ids and the inFlight_ counts, which tell whether a store deletion is still owed. A
 * success leaves an id in the first two until forgetFinishedDeletions drops it; a failure takes it
 * out as soon as no other deletion of that id is under way.
 */
#include "Panel/State/Actions/PanelItemDeletion.h"

#include "Capture/ClipboardMonitor.h"
#include "Model/ClipboardDatabaseActor.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Layout/ColumnLayout.h"
#include "Panel/State/PanelController.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/FutureContinuation.h"
#include "Platform/Core/Log.h"
#include "Recognition/Highlight/HighlightCacheService.h"

#include <QPointer>

PanelItemDeletion::PanelItemDeletion(ClipboardPanelViewState& view, Clock& clock, HighlightCacheService& highlights,
    std::function<ClipboardMonitor*()> monitor, QObject* parent)
    : QObject(parent)
    , view_(view)
    , clock_(clock)
    , highlights_(highlights)
    , monitor_(std::move(monitor))
{
}

void PanelItemDeletion::deleteItem(const std::shared_ptr<ClipboardItem>& item)
{
    if (!item)
        return;
    const QUuid id = item->id();
    if (isPinnedWithOverride(*item, view_.pinDisplayOverride()))
        view_.setLastPinnedDeletionAt(clock_.now());
    QList<QUuid> ids{id};
    for (const auto& folded : view_.foldedDuplicates({item}))
        ids << folded->id();

    QSet<QUuid> pending = view_.pendingDeletionIds();
    // Asked before the ids are inserted, as afterwards pending would contain this id every time.
    view_.controller().setSuppressPendingDeletionRecompute(!pending.contains(id));
    for (const QUuid& each : ids)
        pending.insert(each);
    ClipboardMonitor* monitor = monitor_();
    for (const QUuid& each : ids) {
        // A count and not a flag, because the same item can be deleted again before the first
        // request is done.
        ++inFlight_[each];
        if (monitor)
            monitor->deletingIds().insert(each);
        highlights_.removeEntries(each);
    }
    view_.setPendingDeletionIds(pending);
    view_.refreshCategories();

    const QPointer<PanelItemDeletion> self(this);
    // The ids travel by value and the guarded pointer is checked, so the callback does nothing
    // once this object is gone.
    clock_.scheduleOnce(storeDelay, [self, ids] {
        if (self)
            self->deleteFromStore(ids);
    });
}

// Takes the first id and passes the rest on: A, B, C runs as A, then B, C, then C, until the list
// is empty. A failed id does not stop the ones after it. Without a capture engine each id is
// finished as not deleted, which shows it again.
void PanelItemDeletion::deleteFromStore(QList<QUuid> ids)
{
    if (ids.isEmpty())
        return;
    const QUuid id = ids.takeFirst();
    ClipboardMonitor* monitor = monitor_();
    if (!monitor) {
        finish(id, false);
        deleteFromStore(ids);
        return;
    }
    // One id after the other, each on the database actor.
    thenWhileAlive(monitor->databaseActor().deleteItem(id), this, [this, id, ids](bool deleted) {
        finish(id, deleted);
        deleteFromStore(ids);
    });
}

void PanelItemDeletion::finish(const QUuid& id, bool deleted)
{
    // The entry is removed at zero, since isDeleting and the checks below go by whether the key
    // exists.
    if (--inFlight_[id] <= 0)
        inFlight_.remove(id);
    // With two requests for one id, a failure of the first lowers the count to 1 and the item
    // stays hidden; the second one's result decides.
    if (!deleted && !inFlight_.contains(id)) {
        Log::system(QStringLiteral("Panel: an item could not be deleted from the history; it is shown again"));
        QSet<QUuid> pending = view_.pendingDeletionIds();
        pending.remove(id);
        if (ClipboardMonitor* monitor = monitor_())
            monitor->deletingIds().remove(id);
        view_.setPendingDeletionIds(pending);
    }
    emit storeDeletionFinished(id, deleted);
}

void PanelItemDeletion::forgetFinishedDeletions()
{
    // Rebuilt from the ids still in flight, so an item waiting for its store deletion does not
    // reappear.
    QSet<QUuid> pending;
    for (const QUuid& id : view_.pendingDeletionIds())
        if (inFlight_.contains(id))
            pending.insert(id);
    if (ClipboardMonitor* monitor = monitor_()) {
        QSet<QUuid>& deleting = monitor->deletingIds();
        // The loop header has no increment because erase already returns the next position.
        for (auto it = deleting.begin(); it != deleting.end();)
            it = inFlight_.contains(*it) ? std::next(it) : deleting.erase(it);
    }
    view_.setPendingDeletionIds(pending);
}
