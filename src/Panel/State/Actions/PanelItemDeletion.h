#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>

class ClipboardItem;
class ClipboardMonitor;
class Clock;
class HighlightCacheService;
class ClipboardPanelViewState;

// The panel's delete action. The item leaves the columns at once and the
// store forgets it a moment later on the database actor. Until that
// deletion is done its id stays among the panel's pending deletions and the
// capture's deleting ids, so a copy made meanwhile never merges into it; a
// deletion that fails is logged and the item is shown again at once. Main
// thread only.
class PanelItemDeletion : public QObject {
    Q_OBJECT
public:
    // Longer than the rows' removal, so the store changes after they left.
    static constexpr std::chrono::milliseconds storeDelay{600};

    // monitor: the capture engine, none before capture started.
    PanelItemDeletion(ClipboardPanelViewState& view, Clock& clock, HighlightCacheService& highlights,
        std::function<ClipboardMonitor*()> monitor, QObject* parent = nullptr);

    // Hides the item and the copies folded into it, then deletes them.
    void deleteItem(const std::shared_ptr<ClipboardItem>& item);
    // The panel shows again: ids whose store deletion is done are
    // forgotten; those still waiting for it stay hidden.
    void forgetFinishedDeletions();
    bool isDeleting(const QUuid& id) const { return inFlight_.contains(id); }

signals:
    // One id's store deletion ended.
    void storeDeletionFinished(const QUuid& id, bool deleted);

private:
    void deleteFromStore(QList<QUuid> ids);
    void finish(const QUuid& id, bool deleted);

    ClipboardPanelViewState& view_;
    Clock& clock_;
    HighlightCacheService& highlights_;
    std::function<ClipboardMonitor*()> monitor_;
    // Per id, the store deletions asked for and not yet done.
    QHash<QUuid, int> inFlight_;
};
