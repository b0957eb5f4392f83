/*
 * Turns an arrow key into the next selected position and hands it to keyboardSelect, the one place
 * here that writes it. A vertical move first asks gridStep for a neighbour in the column's runs;
 * when there is none it wraps to the first or last row on screen, keeping the grid cell. A
 * sideways move tries the same row first and then looks for another column, entering it where
 * horizontalEntryIndex says. Item indices count in display order, the order visualItems returns,
 * not in the order of a category's own items.
 */
#include "Panel/State/Selection/KeyboardNavigation.h"

#include "Panel/State/PanelViewActions.h"

#include "Panel/State/Layout/ColumnViewModes.h"

#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/PanelController.h"

using GridNavigation::GridSections;

KeyboardNavigation::KeyboardNavigation(
    ClipboardPanelViewState& view, PanelViewActions& actions, VisibleEdges visibleEdgeItems)
    : view_(view)
    , actions_(actions)
    , visibleEdgeItems_(std::move(visibleEdgeItems))
{
}

bool KeyboardNavigation::isLabelEditing() const
{
    return actions_.isLabelEditing();
}

std::optional<std::pair<int, int>> KeyboardNavigation::visibleEdges(int column) const
{
    // A supplied function answers alone: when it returns nothing, the marker store is not asked.
    if (visibleEdgeItems_)
        return visibleEdgeItems_(column);
    const auto range = view_.hoverMarkerStore().visibleItemRange(column);
    if (!range)
        return std::nullopt;
    return std::make_pair(range->first.itemIndex, range->second.itemIndex);
}

bool KeyboardNavigation::handleVerticalArrowKey(bool down)
{
    if (isLabelEditing())
        return false;
    if (down)
        moveSelectionDown();
    else
        moveSelectionUp();
    return true;
}

bool KeyboardNavigation::handleHorizontalArrowKey(bool right)
{
    if (isLabelEditing())
        return false;
    PanelSelectionState& selection = view_.selectionState();
    // An item the pointer selected becomes the start of the keyboard move.
    if (!selection.isKeyboardNavigating() && selection.selectedItemIndex())
        selection.setKeyboardNavigating(true);
    // With nothing selected the key is not consumed, so Left and Right can still reach the search
    // field.
    if (!selection.isKeyboardNavigating() || !selection.selectedItemIndex())
        return false;
    moveSelectionSideways(right);
    return true;
}

std::optional<CategoryEntry> KeyboardNavigation::selectedColumn() const
{
    const CategoryEntries& visible = view_.cachedCategories().visible;
    const int column = view_.selectionState().selectedColumnIndex();
    // The index is kept apart from the visible list, so it is checked against the list's present
    // size before use.
    if (column < 0 || column >= static_cast<int>(visible.size()))
        return std::nullopt;
    return visible[static_cast<std::size_t>(column)];
}

GridSections KeyboardNavigation::sectionsOf(const CategoryEntry& column) const
{
    // Built anew for each call, since the cells per row depend on the current column width and
    // view mode: the same index can stand in a different row after a resize.
    return GridNavigation::gridSections(view_.columnLayout(column.title, column.items),
        view_.controller().currentColumnWidth(), ColumnViewModes::isGrid(view_.settings(), column.title));
}

int KeyboardNavigation::wrapColumn() const
{
    if (view_.isInTabMode())
        return view_.queries().singleColumnIndex().value_or(0);
    return view_.selectionState().selectedColumnIndex();
}

void KeyboardNavigation::keyboardSelect(int column, bool keepColumn, int index, RevealEdge edge)
{
    PanelSelectionState& selection = view_.selectionState();
    const int current = selection.selectedColumnIndex();
    // With keepColumn the column argument is ignored, which is why moves within a column pass 0,
    // and the check for a skipped column is bypassed.
    if (!keepColumn && view_.queries().isColumnSkipped(column))
        return;
    selection.selectByKeyboard(keepColumn ? current : column, index);
    selection.setNavRevealEdge(edge);
    // Every call announces a move, so the column reveals the row again.
    selection.setNavSequence(selection.navSequence() + 1);
}

void KeyboardNavigation::moveSelectionDown()
{
    view_.ensureSelectableColumn();
    PanelSelectionState& selection = view_.selectionState();
    selection.setKeyboardNavigating(true);
    if (!selection.selectedItemIndex()) {
        // The first Down only starts the selection at item 0; it does not step on from there.
        if (const auto column = view_.defaultColumnIndex())
            keyboardSelect(*column, false, 0, RevealEdge::top);
        return;
    }
    const auto column = selectedColumn();
    if (!column)
        return;
    const int count = static_cast<int>(view_.visualItems(column->title, column->items).size());
    if (count == 0)
        return;
    const int index = *selection.selectedItemIndex();
    const GridSections sections = sectionsOf(*column);
    if (const auto next = GridNavigation::gridStep(index, sections, +1, 0); next && *next != index) {
        keyboardSelect(0, true, *next, RevealEdge::bottom);
        return;
    }
    // No step down is left, so wrap to the first row on screen, not to the top of the list. With
    // 30 items in a list run and 12 to 29 showing, Down on 29 goes to 12; item 0 is taken only
    // when no edges are known.
    const auto edges = visibleEdges(wrapColumn());
    const int top = edges ? edges->first : 0;
    if (top < 0 || top >= count)
        return;
    // The edge item gives only the row; the cell comes from the current item. In a single run with
    // rows of 5, index 13 and a top of 5 give the target 8.
    const int target = GridNavigation::keepGridColumn(index, top, sections);
    if (target != index)
        keyboardSelect(0, true, target, RevealEdge::top);
}

void KeyboardNavigation::moveSelectionUp()
{
    view_.ensureSelectableColumn();
    PanelSelectionState& selection = view_.selectionState();
    if (!selection.selectedItemIndex()) {
        selection.setKeyboardNavigating(true);
        const auto column = view_.defaultColumnIndex();
        if (!column)
            return;
        // Without a selection Up starts from the bottom: at the last item on screen, or at the
        // column's last item when no edges are known.
        if (const auto edges = visibleEdges(*column)) {
            keyboardSelect(*column, false, edges->second, RevealEdge::bottom);
            return;
        }
        const CategoryEntries& visible = view_.cachedCategories().visible;
        if (*column >= static_cast<int>(visible.size()))
            return;
        const CategoryEntry& entry = visible[static_cast<std::size_t>(*column)];
        const int count = static_cast<int>(view_.visualItems(entry.title, entry.items).size());
        if (count > 0)
            keyboardSelect(*column, false, count - 1, RevealEdge::bottom);
        return;
    }
    const auto column = selectedColumn();
    if (!column)
        return;
    const int index = *selection.selectedItemIndex();
    const int count = static_cast<int>(view_.visualItems(column->title, column->items).size());
    const GridSections sections = sectionsOf(*column);
    if (const auto next = GridNavigation::gridStep(index, sections, -1, 0)) {
        keyboardSelect(0, true, *next, RevealEdge::top);
        return;
    }
    if (count == 0)
        return;
    const auto edges = visibleEdges(wrapColumn());
    const int bottom = edges ? edges->second : count - 1;
    // The edge is not taken from the item list, so one that lies outside the list is dropped
    // instead of selected.
    if (bottom < 0 || bottom >= count)
        return;
    const int target = GridNavigation::keepGridColumn(index, bottom, sections);
    if (target != index)
        keyboardSelect(0, true, target, RevealEdge::bottom);
}

void KeyboardNavigation::moveSelectionSideways(bool right)
{
    view_.ensureSelectableColumn();
    const PanelSelectionState& selection = view_.selectionState();
    const CategoryEntries& visible = view_.cachedCategories().visible;
    const int count = static_cast<int>(visible.size());
    const int current = selection.selectedColumnIndex();
    if (!selection.selectedItemIndex() || count == 0 || current < 0 || current >= count)
        return;
    const CategoryEntry& column = visible[static_cast<std::size_t>(current)];
    const int step = right ? +1 : -1;
    // Inside a list run this step is always absent, since one cell per row leaves no neighbour,
    // and the move goes on to another column.
    if (const auto next = GridNavigation::gridStep(*selection.selectedItemIndex(), sectionsOf(column), 0, step)) {
        keyboardSelect(0, true, *next, right ? RevealEdge::bottom : RevealEdge::top);
        return;
    }
    // No wrap between the first and the last column.
    const ColumnQueries queries = view_.queries();
    for (int d = current + step; d >= 0 && d < count; d += step) {
        const CategoryEntry& entry = visible[static_cast<std::size_t>(d)];
        // Skipped and empty columns are stepped over: moving right from column 1 with column 2
        // empty, column 3 is tried next.
        if (queries.isColumnSkipped(d) || view_.visualItems(entry.title, entry.items).empty())
            continue;
        if (const auto entryIndex = horizontalEntryIndex(d, right))
            keyboardSelect(d, false, *entryIndex, RevealEdge::top);
        return;
    }
}

std::optional<int> KeyboardNavigation::horizontalEntryIndex(int column, bool movingRight) const
{
    const CategoryEntries& visible = view_.cachedCategories().visible;
    if (column < 0 || column >= static_cast<int>(visible.size()))
        return std::nullopt;
    const CategoryEntry& entry = visible[static_cast<std::size_t>(column)];
    const int count = static_cast<int>(view_.visualItems(entry.title, entry.items).size());
    if (count == 0)
        return std::nullopt;
    const auto edges = visibleEdges(column);
    const int top = edges ? edges->first : 0;
    // An edge past the last item falls back to item 0.
    if (top >= count)
        return 0;
    const GridSections sections = sectionsOf(entry);
    const GridNavigation::GridSection* section = GridNavigation::sectionHolding(top, sections);
    if (!section || section->columnsPerRow < 2)
        return top;
    const int cells = section->columnsPerRow;
    const int rowStart = section->startIndex + ((top - section->startIndex) / cells) * cells;
    // With 12 items in rows of 5 and top at 7, the row starts at 5: moving right enters at 5,
    // moving left at 9. In the last row, with top at 10, moving left is cut to 11, the last item.
    return std::min(section->startIndex + section->count - 1, rowStart + (movingRight ? 0 : cells - 1));
}

bool KeyboardNavigation::selectFirstResult()
{
    const CategoryEntries& visible = view_.cachedCategories().visible;
    const int count = static_cast<int>(visible.size());
    const auto first = view_.defaultColumnIndex();
    if (!first)
        return false;
    const ColumnQueries queries = view_.queries();
    // Never wraps back to the columns before the default one.
    for (int d = *first; d < count; ++d) {
        const CategoryEntry& entry = visible[static_cast<std::size_t>(d)];
        if (d != *first && queries.isColumnSkipped(d))
            continue;
        // Passing over empty columns guarantees that the index 0 used below exists.
        if (view_.visualItems(entry.title, entry.items).empty())
            continue;
        keyboardSelect(d, false, 0, RevealEdge::top);
        return true;
    }
    return false;
}
