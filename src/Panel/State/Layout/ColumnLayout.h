#pragma once

#include "Panel/State/Items/ClipboardItemList.h"
#include "Panel/State/Items/PinOverrideEntry.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

// The arrangement of one column's items: single-character pins, other pins
// and the unpinned history, with the order the column shows them in and the
// keyboard moves through (visual). Positions of the keyboard selection are
// positions in visual.
struct ColumnLayout {
    ClipboardItemList pinned;
    ClipboardItemList pinnedSingleChars;
    ClipboardItemList pinnedRegular;
    ClipboardItemList unpinned;
    ClipboardItemList leadingPins;
    ClipboardItemList visual;
    QHash<QUuid, int> indices;
    bool hasPinnedSection = false;
    bool showsPinnedSections = false;

    // Every list and the map empty, both flags false.
    static const ColumnLayout& empty();

    friend bool operator==(const ColumnLayout&, const ColumnLayout&) = default;
};

// The one function that lays a column out. Pure: equal inputs give equal
// layouts. leadingPins go first in visual, each once.
ColumnLayout makeColumnLayout(const ClipboardItemList& items, bool pinnedExpanded, bool isHistoryColumn,
    const PinOverrides& pinOverrides, const ClipboardItemList& leadingPins);

// The pin state and date as shown: an override entry wins over the store.
bool isPinnedWithOverride(const ClipboardItem& item, const PinOverrides& pinOverrides);
// The override's pin date, else the stored one, else the distant past (absent).
std::optional<QDateTime> pinnedSortDate(const ClipboardItem& item, const PinOverrides& pinOverrides);
// Oldest pin first; items without any date lead.
bool pinnedOrderPrecedes(const ClipboardItem& a, const ClipboardItem& b, const PinOverrides& pinOverrides);
