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

// Every item joins its kind's list; the first historyLimit items whose stored
// pin flag is off join History too, except code items while the Code column
// is off and the item is not filed as text. With the Code column off, a code
// item filed as text goes to Text.
Buckets bucketItems(const ClipboardItemList& items, qint64 historyLimit, bool detectCode);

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

} // namespace ColumnBucketing
