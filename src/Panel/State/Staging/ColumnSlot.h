#pragma once

#include "Panel/State/Items/CategoryCache.h"

#include <vector>

// One column to lay out: its position among the shown columns, its title
// (which identifies it) and its items.
struct ColumnSlot {
    int index = 0;
    QString category;
    ClipboardItemList items;
};

// A slot per column in the given order; when moveActiveLast is set and the
// active index is in range, that column's slot goes to the end (keeping its
// index), so that in the single-column forms it is the one that fills the width.
std::vector<ColumnSlot> columnSlots(const CategoryEntries& columns, int activeIndex, bool moveActiveLast);
