/*
 * Sorts items into columns in two steps: each item first gets a place, meaning its kind's list and
 * whether it may enter the history, and one walk then fills the lists in item order. The
 * unsearched result keeps the places beside its columns, so a search can reuse them instead of
 * reading the found items again. Empty columns are dropped from the unsearched result, and a
 * search shows exactly the titles left there, even those without a hit.
 */
#include "Panel/State/Items/ColumnBucketing.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/Layout/ColumnLayout.h"

#include <algorithm>

namespace ColumnBucketing {

namespace {

// The list of an item of this stored kind; filedAsText for a code item
// that goes to Text while the Code column is off.
ClipboardItemList Buckets::*kindList(const QString& kind, bool filedAsText)
{
    // The answer is a pointer to a member, not to a list, so one place serves for the buckets of
    // the full list and of a search alike.
    if (kind == QLatin1String("link"))
        return &Buckets::links;
    if (kind == QLatin1String("file"))
        return &Buckets::files;
    if (kind == QLatin1String("color"))
        return &Buckets::colors;
    if (kind == QLatin1String("media"))
        return &Buckets::media;
    if (kind == QLatin1String("code"))
        return filedAsText ? &Buckets::text : &Buckets::code;
    return &Buckets::text;
}

// places must hold one entry per item in the same order, as it is indexed without a check. The
// limit applies to the history only: with a limit of 2, three unpinned links give two history
// entries and three links.
Buckets bucketed(const ClipboardItemList& items, const std::vector<Place>& places, qint64 historyLimit)
{
    Buckets buckets;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Place& place = places[i];
        if (place.historyCandidate && static_cast<qint64>(buckets.history.size()) < historyLimit)
            buckets.history.push_back(items[i]);
        (buckets.*place.kindList).push_back(items[i]);
    }
    return buckets;
}

std::vector<Place> placesOf(const ClipboardItemList& items, bool detectCode)
{
    std::vector<Place> places;
    places.reserve(items.size());
    for (const std::shared_ptr<ClipboardItem>& item : items)
        places.push_back(placeOf(*item, detectCode));
    return places;
}

// The places of part, a search result: found by one walk along the list it
// was taken from, in whose order it is; an item not found there is read.
std::vector<Place> placesOfPart(
    const ClipboardItemList& part, const ClipboardItemList& items, const std::vector<Place>& places, bool detectCode)
{
    std::vector<Place> result;
    result.reserve(part.size());
    std::size_t next = 0;
    for (const std::shared_ptr<ClipboardItem>& item : part) {
        // Items are matched by object identity. With items A B C D and part B D, the walk skips A,
        // takes B's place, skips C and takes D's. An item it cannot find uses up the list, so all
        // after it are read through placeOf too.
        while (next < items.size() && items[next] != item)
            ++next;
        result.push_back(next < items.size() ? places[next++] : placeOf(*item, detectCode));
    }
    return result;
}

// The entries of the buckets in the fixed column order.
CategoryEntries entriesOf(Buckets&& b, bool detectCode)
{
    CategoryEntries entries;
    entries.reserve(7);
    entries.push_back({ColumnTitles::history, std::move(b.history)});
    entries.push_back({ColumnTitles::text, std::move(b.text)});
    // With the Code column off, whatever was put in the code list is left out here.
    if (detectCode)
        entries.push_back({ColumnTitles::code, std::move(b.code)});
    entries.push_back({ColumnTitles::links, std::move(b.links)});
    entries.push_back({ColumnTitles::files, std::move(b.files)});
    entries.push_back({ColumnTitles::media, std::move(b.media)});
    entries.push_back({ColumnTitles::colors, std::move(b.colors)});
    return entries;
}

bool anyCountsAsPinned(const ClipboardItemList& items, const PinOverrides& overrides)
{
    if (overrides.isEmpty())
        return std::any_of(
            items.begin(), items.end(), [](const std::shared_ptr<ClipboardItem>& item) { return item->isPinned(); });
    return std::any_of(items.begin(), items.end(),
        [&overrides](const std::shared_ptr<ClipboardItem>& item) { return isPinnedWithOverride(*item, overrides); });
}

// The searched entries whose titles the unsearched columns have: both lists
// are in the same fixed order, so one walk pairs them.
CategoryEntries shownOf(CategoryEntries&& searched, const CategoryEntries& columns)
{
    CategoryEntries shown;
    shown.reserve(columns.size());
    std::size_t next = 0;
    for (CategoryEntry& entry : searched) {
        // With columns History and Links, a searched Text entry does not match Links and is
        // skipped, while next stays on Links until that entry comes. A different order in either
        // list would lose columns.
        if (next < columns.size() && columns[next].title == entry.title) {
            shown.push_back(std::move(entry));
            ++next;
        }
    }
    return shown;
}

} // namespace

Place placeOf(const ClipboardItem& item, bool detectCode)
{
    const QString kind = item.itemType();
    const bool codeWithoutColumn = !detectCode && kind == QLatin1String("code");
    const bool filedAsText = codeWithoutColumn && item.codeAsText();
    // A pinned item stays out of the history but keeps its place in its kind's list. With the Code
    // column off, a code item not filed as text goes to the code list, which entriesOf leaves out,
    // and is no history candidate, so it shows in no column.
    return {kindList(kind, filedAsText), !item.isPinned() && (!codeWithoutColumn || filedAsText)};
}

Buckets bucketItems(const ClipboardItemList& items, qint64 historyLimit, bool detectCode)
{
    return bucketed(items, placesOf(items, detectCode), historyLimit);
}

Unsearched unsearched(const ClipboardItemList& items, const PinOverrides& pinOverrides, qint64 historyLimit, bool detectCode)
{
    const bool pinnedSeen = anyCountsAsPinned(items, pinOverrides);
    Unsearched result;
    result.places = placesOf(items, detectCode);
    result.columns = entriesOf(bucketed(items, result.places, historyLimit), detectCode);
    // An empty History column stays when some item counts as pinned, so a list of nothing but
    // pinned items still has one.
    std::erase_if(result.columns, [pinnedSeen](const CategoryEntry& entry) {
        return entry.items.empty() && !(pinnedSeen && entry.title == ColumnTitles::history);
    });
    return result;
}

CategoryCache computeCategories(const Inputs& in)
{
    return computeCategories(in, unsearched(in.items, in.pinOverrides, in.historyLimit, in.detectCode));
}

// unsearched must have been made from the same items and detectCode as in, because its places are
// matched to in.items by position.
CategoryCache computeCategories(const Inputs& in, const Unsearched& unsearched)
{
    CategoryCache cache;
    cache.all = unsearched.columns;
    if (in.searchText.isEmpty()) {
        cache.display = unsearched.columns;
    } else {
        // The search runs only for a non-empty text, and its result should keep the order of
        // in.items for the walk that follows.
        const ClipboardItemList found = in.search(in.items, in.searchText);
        const std::vector<Place> places = placesOfPart(found, in.items, unsearched.places, in.detectCode);
        // The history limit is applied afresh to the found items: with a limit of 2 and unpinned
        // items A B C, a search that finds only C shows it in History, though the unsearched
        // column stops at B.
        cache.display = shownOf(entriesOf(bucketed(found, places, in.historyLimit), in.detectCode), unsearched.columns);
    }
    cache.visible = cache.display;
    // A search can empty a column that stays visible; it then has no tab.
    for (const CategoryEntry& entry : cache.visible) {
        if (!entry.items.empty())
            cache.tabs.push_back(entry);
    }
    return cache;
}

} // namespace ColumnBucketing
