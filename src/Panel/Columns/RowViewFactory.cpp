/*
 * Supplies the two callbacks through which a column creates its item rows and later reuses them.
 * Both take a slot, check that it is a row with an item, and let rowBasis collect the options and
 * actions from the column's inputs at that moment. The factory builds a new row inside a swipe
 * wrapper; the rebinder unwraps an existing one and either updates its position or gives it
 * another item. Both hold the column through a QPointer, so they do nothing once it has been
 * destroyed.
 */
#include "Panel/Columns/RowViewFactory.h"

#include "Model/ClipboardItem.h"
#include "Panel/Columns/ColumnItemSlot.h"
#include "Panel/Columns/ColumnScrollBody.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/ItemSelectionFlags.h"
#include "Panel/Rows/SwipeableRow.h"
#include "Panel/State/Images/ImageCacheService.h"

#include <QPointer>

namespace {

// What a row of the slot's item reads from its column.
struct RowBasis {
    ClipboardItemRow::Options options;
    ClipboardItemRow::Actions actions;
};

// guard and slot.item must not be null: they are dereferenced unchecked, and both callers test
// them first. The options are a snapshot, so later changes to the column's inputs do not reach a
// row made from them.
RowBasis rowBasis(QPointer<CategoryColumn> guard, PanelSelectionState* selection, const ColumnItemSlot& slot)
{
    const CategoryColumn::Inputs& inputs = guard->inputs();
    const ColumnEnvironment& environment = guard->environment();
    RowBasis basis;
    ClipboardItemRow::Options& options = basis.options;
    options.columnId = inputs.title;
    options.columnIndex = inputs.columnIndex;
    options.itemIndex = slot.itemIndex;
    options.selection = selection;
    options.panelController = environment.panelController;
    options.compact = environment.columnCompactStyle;
    options.effectiveIsPinned = slot.pinned;
    options.numberBadge = ItemSelectionFlags::numberBadge(slot.itemIndex, environment.columnShowsNumberBadges);
    options.columnShowsNumberBadges = environment.columnShowsNumberBadges;
    // Only a link shows a page picture.
    if (slot.item->type() == ClipboardItemType::link)
        options.cachedLinkThumbnail = guard->services().images->cached(
            ImageCacheService::imageKey(ImageCacheService::linkThumbnailPrefix, slot.item->id()));
    // Every action looks the item up again when it runs: the swipe
    // buttons and the menus act a moment later, when it may be gone.
    ClipboardItemRow::Actions& actions = basis.actions;
    // The actions capture the identifier and not the slot, which is only a reference valid during
    // this call.
    const QUuid id = slot.item->id();
    actions.onSelect = guard->itemAction(inputs.onItemSelected, id);
    actions.onDelete = guard->itemAction(inputs.onItemDeleted, id);
    actions.onPin = guard->itemAction(inputs.onItemPinToggled, id);
    actions.onPasteString = inputs.onPasteString;
    actions.onEditLabel = [guard, id] {
        // The column's view for an item is the swipe wrapper, so the row has to be searched for
        // inside it. If the column or the view is gone, nothing happens.
        QWidget* view = guard ? guard->body()->viewFor(id) : nullptr;
        if (auto* row = view ? view->findChild<ClipboardItemRow*>() : nullptr)
            row->startLabelEdit();
    };
    return basis;
}

} // namespace

CategoryColumn::ViewFactory makeRowViewFactory(CategoryColumn* column, PanelSelectionState* selection)
{
    // The returned function may outlive the column, and QPointer turns null when that happens.
    // selection has no such guard and must stay valid for as long as rows are made.
    QPointer<CategoryColumn> guard(column);
    return [guard, selection](const ColumnItemSlot& slot, QWidget* parent) -> QWidget* {
        if (slot.role != ColumnItemSlot::Role::row || !slot.item || !guard)
            return nullptr;
        RowBasis basis = rowBasis(guard, selection, slot);
        return ClipboardItemRow::makeSwipeable(
            new ClipboardItemRow(guard->rowServices(), slot.item, std::move(basis.options), std::move(basis.actions)),
            parent);
    };
}

CategoryColumn::ViewRebinder makeRowViewRebinder(CategoryColumn* column, PanelSelectionState* selection)
{
    QPointer<CategoryColumn> guard(column);
    return [guard, selection](QWidget* view, const ColumnItemSlot& slot) {
        auto* wrapper = qobject_cast<SwipeableRow*>(view);
        auto* row = wrapper ? qobject_cast<ClipboardItemRow*>(wrapper->content()) : nullptr;
        // Returning false tells the caller that this view was not rebound to the slot.
        if (!row || !guard || slot.role != ColumnItemSlot::Role::row || !slot.item)
            return false;
        if (row->item() != slot.item) {
            RowBasis basis = rowBasis(guard, selection, slot);
            return ClipboardItemRow::rebindSwipeable(
                *wrapper, slot.item, std::move(basis.options), std::move(basis.actions));
        }
        // The same item needs only its new position: when the row above index 3 disappears, it
        // becomes 2 and its badge is worked out again. Its other options and its actions stay as
        // they were.
        row->setItemIndex(
            slot.itemIndex, ItemSelectionFlags::numberBadge(slot.itemIndex, guard->environment().columnShowsNumberBadges));
        return true;
    };
}
