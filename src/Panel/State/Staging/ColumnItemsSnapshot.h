#pragma once

#include "Panel/State/Items/ClipboardItemList.h"

// One column's contents as the content stager holds them.
struct ColumnItemsSnapshot {
    ClipboardItemList items;
    ClipboardItemList overflow;
    int overflowTotal = 0;
    bool isSearching = false;
    bool pinnedExpanded = false;

    // Shows the same thing: equal counts and flags, and the same item objects
    // in the same order (identity only; item contents are never read).
    bool matches(const ColumnItemsSnapshot& other) const
    {
        return overflowTotal == other.overflowTotal && isSearching == other.isSearching
            && pinnedExpanded == other.pinnedExpanded && items == other.items && overflow == other.overflow;
    }
};
