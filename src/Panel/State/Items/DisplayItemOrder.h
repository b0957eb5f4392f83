#pragma once

#include "Panel/State/Items/ClipboardItemList.h"
#include "Panel/State/Items/PinOverrideEntry.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <optional>

class FileAvailabilityService;

// The one ordered list the panel works on, made from the stored history:
// items whose files are gone and items being deleted left out, an item just
// unpinned first, then newest first, copies of the same set of files folded
// into the newest unpinned one.
namespace DisplayItemOrder {

struct DisplayItems {
    ClipboardItemList items;
    // The folded copies of each visible multi-file item, newest first.
    QHash<QUuid, ClipboardItemList> duplicatesByRepresentative;
    // Some multi-file item's count of available files changed since it was
    // last counted.
    bool availabilityChanged = false;
};

// The items whose files availability finds, without the pending deletions.
DisplayItems computeDisplayItems(FileAvailabilityService& availability, const ClipboardItemList& allItems,
    const QSet<QUuid>& pendingDeletionIds, const PinOverrides& pinOverrides);

// Whether any of the items is a file entry of two or more files.
bool containsMultiFileItem(const ClipboardItemList& items);

// The folded copies of the given items, in the order of the argument.
ClipboardItemList foldedDuplicates(
    const ClipboardItemList& items, const QHash<QUuid, ClipboardItemList>& duplicatesByRepresentative);

// The pin date shown for an item: the override's when it has one, else the
// stored one, else absent (the distant past).
std::optional<QDateTime> pinDate(const ClipboardItem& item, const PinOverrides& pinOverrides);
// Earliest pin first; items without a pin date before all others.
bool pinOrderPrecedes(const ClipboardItem& a, const ClipboardItem& b, const PinOverrides& pinOverrides);

// "<count>-<newest timestamp in seconds since 1 January 2001 UTC>", the
// seconds in their shortest exact decimal form with a fractional part:
// an empty history gives "0-0.0".
QString historySignature(const ClipboardItemList& allItems);

} // namespace DisplayItemOrder
