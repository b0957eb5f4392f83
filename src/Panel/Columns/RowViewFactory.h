#pragma once

#include "Panel/Columns/CategoryColumn.h"

class PanelSelectionState;

// The rows of a column, each inside its swipe wrapper: reads the column's
// callbacks, index and environment when each row is made. Slots of other
// roles get no view.
CategoryColumn::ViewFactory makeRowViewFactory(CategoryColumn* column, PanelSelectionState* selection);
// Moves a row made by that factory to its item's new place in the column's
// keyboard order, or turns it into the row of another item (a changed
// result re-uses the rows it has); false for any other view and for a row
// that cannot change its item now (see ClipboardItemRow::rebindSwipeable).
CategoryColumn::ViewRebinder makeRowViewRebinder(CategoryColumn* column, PanelSelectionState* selection);
