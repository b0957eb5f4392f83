/*
 * Deletes unpinned items in the model context and saves them as one batch, for a single column or
 * for the whole history. Both paths drop cached highlights, collect what they removed and end in
 * saveDeletions, which either starts the compaction or restores exactly that list. A column clear
 * also hides its items through the view's pending deletions before the save, while a history clear
 * hides none.
 */
#include "Panel/State/Actions/PanelHistoryClearing.h"

#include "Capture/ClipboardMonitor.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/Items/CategoryCache.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Layout/ColumnLayout.h"
#include "Panel/State/Items/HistoryQuery.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Platform/Core/Log.h"
#include "Platform/Store/ModelContext.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Recognition/Links/LinkMetadataService.h"

PanelHistoryClearing::PanelHistoryClearing(ClipboardPanelViewState& view, ModelContext& context,
    HighlightCacheService& highlights, LinkMetadataService& linkMetadata, std::function<ClipboardMonitor*()> monitor,
    QObject* parent)
    : QObject(parent)
    , view_(view)
    , context_(context)
    , highlights_(highlights)
    , linkMetadata_(linkMetadata)
    , monitor_(std::move(monitor))
{
}

QString PanelHistoryClearing::failureMessage()
{
    return tr("The history could not be cleared");
}

bool PanelHistoryClearing::isKept(const ClipboardItem& item) const
{
    // Either test is enough, so an item whose unpinning is shown but not written yet is kept as
    // well.
    return item.isPinned() || isPinnedWithOverride(item, view_.pinDisplayOverride());
}

void PanelHistoryClearing::clearColumn(const QString& title, const ClipboardItemList& items)
{
    // Folded copies are separate items with their own ids; without them here the clear would leave
    // them in the store.
    ClipboardItemList all = items;
    const ClipboardItemList folded = view_.foldedDuplicates(items);
    all.insert(all.end(), folded.begin(), folded.end());

    QSet<QUuid> pending = view_.pendingDeletionIds();
    QSet<QUuid> hidden;
    ClipboardItemList deleted;
    for (const auto& item : all) {
        // An item already removed in the context stays out of the deleted list, so a failed save
        // here does not restore what another action removed.
        if (isKept(*item) || item->isDeleted())
            continue;
        highlights_.removeEntries(item->id());
        // Only ids this clear adds are noted. If A is pending already and A and B are cleared,
        // hidden holds B alone, and a failure brings pending back to A.
        if (!pending.contains(item->id()))
            hidden.insert(item->id());
        pending.insert(item->id());
        context_.remove(item);
        deleted.push_back(item);
    }
    // The columns leave the items out at once through the pending deletions.
    view_.setPendingDeletionIds(pending);
    if (title == ColumnTitles::code)
        highlights_.releaseHighlighter();
    if (title == ColumnTitles::links || title == ColumnTitles::history)
        linkMetadata_.clearCache();
    saveDeletions(deleted, hidden);
}

void PanelHistoryClearing::confirmClearColumn()
{
    // If no tab carries the target's title, nothing is deleted and clearFinished is not emitted.
    for (const CategoryEntry& entry : view_.cachedCategories().tabs) {
        if (entry.title == view_.clearColumnTarget()) {
            const ClipboardItemList items = entry.items;
            clearColumn(entry.title, items);
            return;
        }
    }
}

void PanelHistoryClearing::confirmClearHistory()
{
    view_.searchState().setText(QString());
    clearHistory();
}

void PanelHistoryClearing::clearHistory()
{
    highlights_.resetMemoryCache();
    highlights_.releaseHighlighter();
    linkMetadata_.clearCache();
    // The whole store, not what the columns or a search show; the columns
    // follow the store through the history query once it is saved.
    ClipboardItemList deleted;
    // Pins and items already deleted are skipped by the same test as in clearColumn.
    for (const auto& item : view_.query().items()) {
        if (isKept(*item) || item->isDeleted())
            continue;
        context_.remove(item);
        deleted.push_back(item);
    }
    // The empty set says that no ids were hidden here, so a failure has none to show again.
    saveDeletions(deleted, {});
}

void PanelHistoryClearing::saveDeletions(const ClipboardItemList& deleted, const QSet<QUuid>& hidden)
{
    // The removals above become lasting only with this save; until then restore can take them
    // back.
    if (context_.save()) {
        // Compacting reads the file: only once the deletions are in it.
        if (ClipboardMonitor* monitor = monitor_())
            monitor->vacuumDatabase();
        emit clearFinished(true);
        return;
    }
    const QString reason = context_.lastError() ? context_.lastError()->description() : QString();
    Log::system(QStringLiteral("Panel: the history could not be cleared; nothing was deleted: ") + reason);
    // Taken back, so no later save deletes them behind the user's back.
    for (const auto& item : deleted)
        context_.restore(item);
    // The set is read afresh and loses only this clear's ids, so items hidden by other deletions
    // stay hidden.
    QSet<QUuid> pending = view_.pendingDeletionIds();
    pending.subtract(hidden);
    view_.setPendingDeletionIds(pending);
    view_.setToastMessage(failureMessage());
    emit clearFinished(false);
}
