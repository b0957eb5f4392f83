#include "Panel/State/Items/ColumnBucketing.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/Layout/ColumnLayout.h"

#include <algorithm>

namespace ColumnBucketing {

namespace {

// The list of an item of this stored kind; filedAsText for a code item
// that goes to Text while the Code column is off.
ClipboardItemList& kindList(Buckets& buckets, const QString& kind, bool filedAsText)
{
    if (kind == QLatin1String("link"))
        return buckets.links;
    if (kind == QLatin1String("file"))
        return buckets.files;
    if (kind == QLatin1String("color"))
        return buckets.colors;
    if (kind == QLatin1String("media"))
        return buckets.media;
    if (kind == QLatin1String("code"))
        return filedAsText ? buckets.text : buckets.code;
    return buckets.text;
}

// The entries of the buckets in the fixed column order.
CategoryEntries entriesOf(Buckets&& b, bool detectCode)
{
    CategoryEntries entries;
    entries.reserve(7);
    entries.push_back({ColumnTitles::history, std::move(b.history)});
    entries.push_back({ColumnTitles::text, std::move(b.text)});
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

} // namespace

Buckets bucketItems(const ClipboardItemList& items, qint64 historyLimit, bool detectCode)
{
    Buckets buckets;
    for (const std::shared_ptr<ClipboardItem>& item : items) {
        // Each stored field once: every keystroke buckets the whole list.
        const QString kind = item->itemType();
        const bool codeWithoutColumn = !detectCode && kind == QLatin1String("code");
        const bool filedAsText = codeWithoutColumn && item->codeAsText();
        if (!item->isPinned() && static_cast<qint64>(buckets.history.size()) < historyLimit
            && (!codeWithoutColumn || filedAsText))
            buckets.history.push_back(item);
        kindList(buckets, kind, filedAsText).push_back(item);
    }
    return buckets;
}

CategoryCache computeCategories(const Inputs& in)
{
    const bool pinnedSeen = anyCountsAsPinned(in.items, in.pinOverrides);
    CategoryEntries unsearched = entriesOf(bucketItems(in.items, in.historyLimit, in.detectCode), in.detectCode);

    CategoryCache cache;
    for (const CategoryEntry& entry : unsearched) {
        if (!entry.items.empty() || (pinnedSeen && entry.title == ColumnTitles::history))
            cache.all.push_back(entry);
    }
    const CategoryEntries shown = in.searchText.isEmpty()
        ? std::move(unsearched)
        : entriesOf(bucketItems(in.search(in.items, in.searchText), in.historyLimit, in.detectCode), in.detectCode);
    // The search keeps the set of columns of the unsearched list; both lists
    // are in the same fixed order, so one walk pairs them.
    std::size_t next = 0;
    for (const CategoryEntry& entry : shown) {
        if (next < cache.all.size() && cache.all[next].title == entry.title) {
            cache.display.push_back(entry);
            ++next;
        }
    }
    cache.visible = cache.display;
    for (const CategoryEntry& entry : cache.visible) {
        if (!entry.items.empty())
            cache.tabs.push_back(entry);
    }
    return cache;
}

} // namespace ColumnBucketing
