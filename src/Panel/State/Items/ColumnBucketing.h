#pragma once

#include "Panel/State/Items/CategoryCache.h"
#include "Panel/State/Items/PinOverrideEntry.h"
#include "Panel/State/Search/SearchFilter.h"

#include <QHash>
#include <QUuid>

#include <functional>

// Which item goes into which column. Pure functions of the ordered item list
// and the settings they are given.
namespace ColumnBucketing {

// The seven lists, each in the order of the input list.
struct Buckets {
    ClipboardItemList history;
    ClipboardItemList text;
    ClipboardItemList links;
    ClipboardItemList files;
    ClipboardItemList colors;
    ClipboardItemList media;
    ClipboardItemList code;
};

// Where one item goes, from its stored kind, pin flag and code-as-text flag.
struct Place {
    // Its kind's list (a code item filed as text goes to Text).
    ClipboardItemList Buckets::*kindList = &Buckets::text;
    // It joins History while History has room: its stored pin flag is off,
    // and it is no code item left out while the Code column is off.
    bool historyCandidate = false;
};
Place placeOf(const ClipboardItem& item, bool detectCode);

// Every item joins its kind's list; the first historyLimit items whose stored
// pin flag is off join History too, except code items while the Code column
// is off and the item is not filed as text. With the Code column off, a code
// item filed as text goes to Text.
Buckets bucketItems(const ClipboardItemList& items, qint64 historyLimit, bool detectCode);

// What the unsearched list gives, worth keeping while the list, the pin
// overrides, the settings and the items' stored kind and pin fields stay the
// same: its columns (the cache's `all`: every column with items, in the fixed
// order, and History also while any item counts as pinned) and the place of
// each item, in the list's order, so that a search result is bucketed
// without reading its items again.
struct Unsearched {
    CategoryEntries columns;
    std::vector<Place> places;
};
Unsearched unsearched(
    const ClipboardItemList& items, const PinOverrides& pinOverrides, qint64 historyLimit, bool detectCode);

struct Inputs {
    // The ordered item list (before any search).
    const ClipboardItemList& items;
    const PinOverrides& pinOverrides;
    QString searchText;
    qint64 historyLimit = 50;
    bool detectCode = true;
    // The items of a list that match a search text, in order.
    std::function<ClipboardItemList(const ClipboardItemList&, const QString&)> search = SearchFilter::filteredItems;
};

// The category cache: the columns of the unsearched list (History also while
// any item counts as pinned), narrowed to the search's items while a search
// text is set, and the non-empty ones as tabs.
CategoryCache computeCategories(const Inputs& inputs);
// The same from unsearched() of the inputs' list, overrides and settings.
CategoryCache computeCategories(const Inputs& inputs, const Unsearched& unsearched);

} // namespace ColumnBucketing
