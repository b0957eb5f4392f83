/*
 * Splits a column's items by their shown pin state, sorts the pins by date and joins the parts
 * into visual. Each step of makeColumnLayout feeds the next: the split, the sort, the division
 * into single-character and other pins, the body, and the leading pins ahead of it. The map from
 * id to position is built last, because it must match the finished visual.
 */
#include "Panel/State/Layout/ColumnLayout.h"

#include "Model/ClipboardItem.h"

#include <QSet>

#include <algorithm>

// One constant instance, built on the first call, so the returned reference stays valid between
// calls.
const ColumnLayout& ColumnLayout::empty()
{
    static const ColumnLayout layout;
    return layout;
}

bool isPinnedWithOverride(const ClipboardItem& item, const PinOverrides& pinOverrides)
{
    // Mostly there is no override, and the id is then not read at all: the
    // panel asks this of every item of a column on each keystroke.
    if (pinOverrides.isEmpty())
        return item.isPinned();
    const auto entry = pinOverrides.constFind(item.id());
    return entry != pinOverrides.cend() ? entry->isPinned : item.isPinned();
}

std::optional<QDateTime> pinnedSortDate(const ClipboardItem& item, const PinOverrides& pinOverrides)
{
    if (pinOverrides.isEmpty())
        return item.pinnedTimestamp();
    const auto entry = pinOverrides.constFind(item.id());
    // An override without a date does not hide the stored one.
    if (entry != pinOverrides.cend() && entry->pinnedTimestamp)
        return entry->pinnedTimestamp;
    return item.pinnedTimestamp();
}

bool pinnedOrderPrecedes(const ClipboardItem& a, const ClipboardItem& b, const PinOverrides& pinOverrides)
{
    const auto dateA = pinnedSortDate(a, pinOverrides);
    const auto dateB = pinnedSortDate(b, pinOverrides);
    // An absent date is the distant past: earlier than every real date.
    if (!dateB)
        return false;
    return !dateA || *dateA < *dateB;
}

ColumnLayout makeColumnLayout(const ClipboardItemList& items, bool pinnedExpanded, bool isHistoryColumn,
    const PinOverrides& pinOverrides, const ClipboardItemList& leadingPins)
{
    ColumnLayout layout;
    for (const auto& item : items)
        (isPinnedWithOverride(*item, pinOverrides) ? layout.pinned : layout.unpinned).push_back(item);

    // Read each date once; the stable sort keeps input order among equal dates.
    std::vector<std::pair<std::optional<QDateTime>, std::shared_ptr<ClipboardItem>>> dated;
    dated.reserve(layout.pinned.size());
    for (const auto& item : layout.pinned)
        dated.emplace_back(pinnedSortDate(*item, pinOverrides), item);
    // The same rule as pinnedOrderPrecedes, applied to dates already read; a change to one has to
    // be made in both.
    std::stable_sort(dated.begin(), dated.end(),
        [](const auto& a, const auto& b) { return b.first && (!a.first || *a.first < *b.first); });
    for (std::size_t i = 0; i < dated.size(); ++i) {
        layout.pinned[i] = dated[i].second;
        (layout.pinned[i]->isSingleCharacter() ? layout.pinnedSingleChars : layout.pinnedRegular)
            .push_back(layout.pinned[i]);
    }

    // In the History column, or while the section is collapsed, pins stay in the pinned lists but
    // reach visual only through leadingPins.
    layout.hasPinnedSection = !layout.pinned.empty() && !isHistoryColumn;
    layout.showsPinnedSections = layout.hasPinnedSection && pinnedExpanded;

    ClipboardItemList body;
    if (layout.showsPinnedSections) {
        body.reserve(items.size());
        // Single-character pins come before the others whatever their dates; date order holds only
        // within each group.
        body.insert(body.end(), layout.pinnedSingleChars.begin(), layout.pinnedSingleChars.end());
        body.insert(body.end(), layout.pinnedRegular.begin(), layout.pinnedRegular.end());
    }
    body.insert(body.end(), layout.unpinned.begin(), layout.unpinned.end());

    layout.leadingPins = leadingPins;
    if (leadingPins.empty()) {
        layout.visual = std::move(body);
    } else {
        QSet<QUuid> leadingIds;
        leadingIds.reserve(qsizetype(leadingPins.size()));
        for (const auto& pin : leadingPins)
            leadingIds.insert(pin->id());
        layout.visual = leadingPins;
        // Leading pins already have their place, so the body gives up its copies: leading A, B and
        // body B, C make A, B, C. A second copy would give one id two positions, and indices can
        // hold only one.
        for (auto& item : body) {
            if (!leadingIds.contains(item->id()))
                layout.visual.push_back(std::move(item));
        }
    }

    layout.indices.reserve(qsizetype(layout.visual.size()));
    for (std::size_t i = 0; i < layout.visual.size(); ++i)
        layout.indices.insert(layout.visual[i]->id(), int(i));
    return layout;
}
