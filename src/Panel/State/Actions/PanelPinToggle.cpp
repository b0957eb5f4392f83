#include "Panel/State/Actions/PanelPinToggle.h"

#include "Capture/ClipboardMonitor.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/Items/CategoryCache.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Layout/ColumnLayout.h"
#include "Panel/State/Items/MultiFileEntryKey.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Log.h"
#include "Platform/Store/ModelContext.h"
#include "Recognition/Code/TextLength.h"

#include <QPointer>

namespace {

using Key = ClipboardItem::Key;

// The column whose pinned section shows an item of this kind.
QString columnTitleOf(ClipboardItemType type)
{
    switch (type) {
    case ClipboardItemType::link:
        return ColumnTitles::links;
    case ClipboardItemType::file:
        return ColumnTitles::files;
    case ClipboardItemType::color:
        return ColumnTitles::colors;
    case ClipboardItemType::media:
        return ColumnTitles::media;
    case ClipboardItemType::code:
        return ColumnTitles::code;
    case ClipboardItemType::text:
        break;
    }
    return ColumnTitles::text;
}

void removeIds(ClipboardItemList& items, const QUuid& id, const std::optional<QUuid>& other)
{
    std::erase_if(items, [&](const auto& each) { return each->id() == id || (other && each->id() == *other); });
}

} // namespace

PanelPinToggle::PanelPinToggle(ClipboardPanelViewState& view, ModelContext& context, Clock& clock,
    std::function<ClipboardMonitor*()> monitor, QObject* parent)
    : QObject(parent)
    , view_(view)
    , context_(context)
    , clock_(clock)
    , monitor_(std::move(monitor))
{
}

void PanelPinToggle::togglePin(const std::shared_ptr<ClipboardItem>& item)
{
    if (!item)
        return;
    const bool wasPinned = isPinnedWithOverride(*item, view_.pinDisplayOverride());
    if (!wasPinned && item->pinnedReference()) {
        // Its content is pinned already: the entry goes.
        removeReferenceEntry(item);
        saveAndCheckpoint();
        return;
    }
    if (!wasPinned && item->textContent()) {
        // A single character is pinned bare, as a character tile.
        const QString trimmed = item->textContent()->trimmed();
        if (TextLength::characters(trimmed, 2) == 1) {
            item->setTextContent(trimmed);
            item->setPinnedLabel(std::nullopt);
            item->rebuildSearchableText();
        }
    }
    PinChange change;
    change.item = item;
    change.newPinned = !wasPinned;
    if (change.newPinned)
        change.pinnedAt = clock_.now();
    change.referenceId = referenceEntryId(change.newPinned, *item);
    applyPinOverride(change);

    const QPointer<PanelPinToggle> self(this);
    clock_.scheduleOnce(commitDelay, [self, change] {
        if (self)
            self->commitPinChange(change);
    });
}

void PanelPinToggle::removeReferenceEntry(const std::shared_ptr<ClipboardItem>& entry)
{
    QSet<QUuid> pending = view_.pendingDeletionIds();
    pending.insert(entry->id());
    view_.setPendingDeletionIds(pending);
    context_.remove(entry);
    ClipboardItemList items = view_.cachedFilteredItems();
    removeIds(items, entry->id(), std::nullopt);
    view_.setCachedFilteredItems(std::move(items));
    view_.setCachedCategories(view_.computeCategories());
}

std::optional<QUuid> PanelPinToggle::referenceEntryId(bool newPinned, const ClipboardItem& item) const
{
    if (newPinned)
        return std::nullopt;
    // A failed look-up finds none: nothing is hidden, nothing deleted.
    const auto entries = item.referencingItems();
    if (entries.empty())
        return std::nullopt;
    return entries.front()->id();
}

void PanelPinToggle::applyPinOverride(const PinChange& change)
{
    const ClipboardItem& item = *change.item;
    PinOverrides overrides = view_.pinDisplayOverride();
    overrides.insert(item.id(), {change.newPinned, change.pinnedAt});
    view_.setPinDisplayOverride(overrides);
    const bool multiFile = isMultiFileItem(item);
    if (!change.newPinned) {
        if (change.referenceId) {
            QSet<QUuid> pending = view_.pendingDeletionIds();
            pending.insert(*change.referenceId);
            view_.setPendingDeletionIds(pending);
        }
        if (multiFile) {
            view_.setCachedFilteredItems(view_.computeDisplayItems().items);
        } else {
            // The unpinned item heads the list as the newest one.
            ClipboardItemList items = view_.cachedFilteredItems();
            removeIds(items, item.id(), change.referenceId);
            items.insert(items.begin(), change.item);
            view_.setCachedFilteredItems(std::move(items));
        }
    } else {
        QSet<QString> expanded = view_.pinnedExpandedCategories();
        expanded.insert(columnTitleOf(item.type()));
        view_.setPinnedExpandedCategories(expanded);
        // Copies folded behind a multi-file item stand on their own once it is pinned.
        if (multiFile)
            view_.setCachedFilteredItems(view_.computeDisplayItems().items);
    }
    view_.setCachedCategories(view_.computeCategories());
}

void PanelPinToggle::commitPinChange(const PinChange& change)
{
    ClipboardItem& item = *change.item;
    PinOverrides overrides = view_.pinDisplayOverride();
    overrides.remove(item.id());
    view_.setPinDisplayOverride(overrides);
    // Deleted or cleared meanwhile: there is nothing to write, and the entry
    // that stands for it keeps the content the user copied again.
    if (!isStillInHistory(item)) {
        view_.refreshCategories();
        emit pinChangeCommitted(item.id(), false);
        return;
    }
    item.setIsPinned(change.newPinned);
    if (change.newPinned) {
        // The pin time is the toggle's, not the commit's.
        item.setPinnedTimestamp(change.pinnedAt);
    } else {
        item.setPinnedTimestamp(std::nullopt);
        item.setPinnedLabel(std::nullopt);
        item.rebuildSearchableText();
        if (change.referenceId)
            deleteReferenceEntry(*change.referenceId);
        item.setTimestamp(clock_.now());
    }
    // The History column reads the stored pin state: it takes the item in
    // (or lets it go) now, not at some later change.
    view_.refreshCategories();
    saveAndCheckpoint();
    emit pinChangeCommitted(item.id(), true);
}

void PanelPinToggle::deleteReferenceEntry(const QUuid& id)
{
    FetchDescriptor byId;
    byId.predicate = Predicate::equal(Key::id, id);
    byId.limit = 1;
    const auto entries = context_.fetch<ClipboardItem>(byId);
    if (entries && !entries->empty())
        context_.remove(entries->front());
}

bool PanelPinToggle::isStillInHistory(const ClipboardItem& item) const
{
    if (!item.isLive() || view_.pendingDeletionIds().contains(item.id()))
        return false;
    FetchDescriptor byId;
    byId.predicate = Predicate::equal(Key::id, item.id());
    // A store that cannot be read now keeps the change; its save decides.
    return context_.count<ClipboardItem>(byId).value_or(1) > 0;
}

void PanelPinToggle::saveAndCheckpoint()
{
    if (!context_.save()) {
        // The change stays in the context and goes with its next save.
        Log::system(QStringLiteral("Panel: a pin change could not be saved yet; it is saved with the next change"));
        return;
    }
    if (ClipboardMonitor* monitor = monitor_())
        monitor->checkpointDatabase();
}
