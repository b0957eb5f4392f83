#include "Panel/Columns/RowViewFactory.h"

#include "Model/ClipboardItem.h"
#include "Panel/Columns/ColumnItemSlot.h"
#include "Panel/Columns/ColumnScrollBody.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/ItemSelectionFlags.h"
#include "Panel/Rows/SwipeableRow.h"
#include "Panel/State/Images/ImageCacheService.h"

#include <QPointer>

CategoryColumn::ViewFactory makeRowViewFactory(CategoryColumn* column, PanelSelectionState* selection)
{
    QPointer<CategoryColumn> guard(column);
    return [guard, selection](const ColumnItemSlot& slot, QWidget* parent) -> QWidget* {
        if (slot.role != ColumnItemSlot::Role::row || !slot.item || !guard)
            return nullptr;
        const CategoryColumn::Inputs& inputs = guard->inputs();
        const ColumnEnvironment& environment = guard->environment();
        ClipboardItemRow::Options options;
        options.columnId = inputs.title;
        options.columnIndex = inputs.columnIndex;
        options.itemIndex = slot.itemIndex;
        options.selection = selection;
        options.panelController = environment.panelController;
        options.compact = environment.columnCompactStyle;
        options.effectiveIsPinned = slot.pinned;
        options.numberBadge = ItemSelectionFlags::numberBadge(slot.itemIndex, environment.columnShowsNumberBadges);
        options.cachedLinkThumbnail = guard->services().images->cached(
            ImageCacheService::imageKey(ImageCacheService::linkThumbnailPrefix, slot.item->id()));
        const auto item = slot.item;
        // Every action looks the item up again when it runs: the swipe
        // buttons and the menus act a moment later, when it may be gone.
        ClipboardItemRow::Actions actions;
        actions.onSelect = guard->itemAction(inputs.onItemSelected, item->id());
        actions.onDelete = guard->itemAction(inputs.onItemDeleted, item->id());
        actions.onPin = guard->itemAction(inputs.onItemPinToggled, item->id());
        actions.onPasteString = inputs.onPasteString;
        actions.onEditLabel = [guard, id = item->id()] {
            QWidget* view = guard ? guard->body()->viewFor(id) : nullptr;
            if (auto* row = view ? view->findChild<ClipboardItemRow*>() : nullptr)
                row->startLabelEdit();
        };
        return ClipboardItemRow::makeSwipeable(
            new ClipboardItemRow(guard->rowServices(), item, std::move(options), std::move(actions)), parent);
    };
}

CategoryColumn::ViewRebinder makeRowViewRebinder(CategoryColumn* column)
{
    QPointer<CategoryColumn> guard(column);
    return [guard](QWidget* view, const ColumnItemSlot& slot) {
        auto* wrapper = qobject_cast<SwipeableRow*>(view);
        auto* row = wrapper ? qobject_cast<ClipboardItemRow*>(wrapper->content()) : nullptr;
        if (!row || !guard)
            return false;
        row->setItemIndex(
            slot.itemIndex, ItemSelectionFlags::numberBadge(slot.itemIndex, guard->environment().columnShowsNumberBadges));
        return true;
    };
}
