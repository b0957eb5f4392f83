#pragma once

#include "Panel/State/Items/CategoryCache.h"
#include "Panel/State/Selection/GridNavigation.h"
#include "Panel/State/Selection/PanelSelectionState.h"

#include <functional>
#include <optional>
#include <utility>

class PanelViewActions;
class ClipboardPanelViewState;

// The arrow keys of the panel: which item to select next and from which
// edge the column is to reveal it. Up and Down move row by row (cell by cell
// in a grid run) and wrap to the rows on screen; Left and Right move within
// a grid row and, at its edge, into the nearest usable column on that side.
// Works afresh from the view's columns, the settings and the rows on screen
// for every key; the position lives in the view's PanelSelectionState. Main
// thread only.
class KeyboardNavigation {
public:
    using RevealEdge = PanelSelectionState::RevealEdge;
    // The positions of the visibly shown rows with the smallest and the
    // largest index in a column; absent when none is on screen.
    using VisibleEdges = std::function<std::optional<std::pair<int, int>>(int column)>;

    // While a pinned item's label is edited (actions) the arrows belong to
    // it. The visible edges come from the view's hover-marker registry
    // unless visibleEdgeItems answers.
    KeyboardNavigation(ClipboardPanelViewState& view, PanelViewActions& actions, VisibleEdges visibleEdgeItems = {});

    // Key handlers: true when the key is consumed, false when it goes on
    // (to the search field).
    bool handleVerticalArrowKey(bool down);
    bool handleHorizontalArrowKey(bool right);

    void moveSelectionDown();
    void moveSelectionUp();
    void moveSelectionLeft() { moveSelectionSideways(false); }
    void moveSelectionRight() { moveSelectionSideways(true); }

    // Selects index in column (the selected column when keepColumn), sets
    // the reveal edge and announces the move, even when nothing changed. A
    // column the layout hides is not selected.
    void keyboardSelect(int column, bool keepColumn, int index, RevealEdge edge);
    // Item 0 of the default column, else of the first later column that is
    // shown and has items; false when none has.
    bool selectFirstResult();

    std::optional<CategoryEntry> selectedColumn() const;
    GridNavigation::GridSections sectionsOf(const CategoryEntry& column) const;
    // Where a sideways move enters column: in the row of its first visible
    // item, at the row's first cell moving right and its last moving left.
    std::optional<int> horizontalEntryIndex(int column, bool movingRight) const;

private:
    void moveSelectionSideways(bool right);
    // The column whose rows wrapping looks at: the one shown alone, else the
    // selected one.
    int wrapColumn() const;
    bool isLabelEditing() const;
    std::optional<std::pair<int, int>> visibleEdges(int column) const;

    ClipboardPanelViewState& view_;
    PanelViewActions& actions_;
    VisibleEdges visibleEdgeItems_;
};
