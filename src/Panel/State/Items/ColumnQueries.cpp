/*
 * Answers each question from s_, whose category cache is held by reference, so that cache must
 * outlive the object. The tabs, display and visible lists are searched by title, because a
 * position in one says nothing about a position in another. The selected tab is therefore resolved
 * in three steps: to an index into tabs, to that tab's title, then to an index into visible. The
 * skip and default queries build on this result in the single-column forms, and on the collapsed
 * History test in the column layout.
 */
#include "Panel/State/Items/ColumnQueries.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/Layout/ColumnLayout.h"
#include "Panel/State/Items/DisplayItemOrder.h"

#include <algorithm>

namespace {

bool holdsUnpinned(const ClipboardItemList& items)
{
    // Reads the stored pin flag and not the overrides, unlike historyLeadingPins. An empty list
    // gives false.
    return std::any_of(
        items.begin(), items.end(), [](const std::shared_ptr<ClipboardItem>& item) { return !item->isPinned(); });
}

} // namespace

std::optional<int> ColumnQueries::selectedTabIndex() const
{
    const CategoryEntries& tabs = s_.categories.tabs;
    if (tabs.empty())
        return std::nullopt;
    if (!s_.selectedCategory)
        return 0;
    return indexOfTitle(tabs, *s_.selectedCategory).value_or(0);
}

std::optional<QString> ColumnQueries::selectedTabTitle() const
{
    const auto index = selectedTabIndex();
    if (!index)
        return std::nullopt;
    // The index is in range here: selectedTabIndex gives one only when tabs is not empty.
    return s_.categories.tabs[static_cast<std::size_t>(*index)].title;
}

CategoryEntry ColumnQueries::compactColumn() const
{
    const auto index = indexOfTitle(s_.categories.display, ColumnTitles::history);
    if (!index)
        return {ColumnTitles::history, {}};
    return s_.categories.display[static_cast<std::size_t>(*index)];
}

std::optional<int> ColumnQueries::singleColumnIndex() const
{
    const CategoryEntries& visible = s_.categories.visible;
    // Compact is tested first, so it wins when both flags are set.
    if (s_.isInCompact)
        return indexOfTitle(visible, ColumnTitles::history);
    if (s_.isInTabMode) {
        const auto title = selectedTabTitle();
        // The title is looked up again because the tab's own index would not do: with tabs Text,
        // Links and visible columns History, Text, Links, tab 1 is column 2.
        return title ? indexOfTitle(visible, *title) : std::nullopt;
    }
    return std::nullopt;
}

bool ColumnQueries::historyCollapsedFirst() const
{
    const CategoryEntries& visible = s_.categories.visible;
    return s_.isHistoryCollapsed && !visible.empty() && visible.front().title == ColumnTitles::history;
}

bool ColumnQueries::isColumnSkipped(int column) const
{
    if (column < 0 || column >= static_cast<int>(s_.categories.visible.size()))
        return true;
    // An absent single column compares unequal to every number, so then all columns are skipped.
    if (s_.isInCompact || s_.isInTabMode)
        return singleColumnIndex() != column;
    return column == 0 && historyCollapsedFirst();
}

std::optional<int> ColumnQueries::defaultColumnIndex() const
{
    const int count = static_cast<int>(s_.categories.visible.size());
    int index = 0;
    if (s_.isInCompact || s_.isInTabMode)
        index = singleColumnIndex().value_or(0);
    else if (historyCollapsedFirst())
        index = 1;
    // A collapsed History alone gives index 1 with count 1, and no visible column gives 0 with
    // count 0; both end up absent.
    if (index >= count)
        return std::nullopt;
    return index;
}

bool ColumnQueries::selectedTabHasUnpinnedItems() const
{
    const auto index = selectedTabIndex();
    return index && holdsUnpinned(s_.categories.tabs[static_cast<std::size_t>(*index)].items);
}

int ColumnQueries::activeColumnIndex(PanelChrome::Mode mode) const
{
    const CategoryEntries& visible = s_.categories.visible;
    // The mode argument decides here, not the flags in the state. In the two single-column modes a
    // title that is not found gives 0, never -1.
    switch (mode) {
    case PanelChrome::Mode::compact:
        return indexOfTitle(visible, ColumnTitles::history).value_or(0);
    case PanelChrome::Mode::tabs: {
        const auto title = selectedTabTitle();
        return title ? indexOfTitle(visible, *title).value_or(0) : 0;
    }
    case PanelChrome::Mode::columns:
        break;
    }
    return -1;
}

QSet<QString> ColumnQueries::chromeClearables(PanelChrome::Mode mode) const
{
    // Titles are collected rather than indexes, since each mode reads a different list of the
    // cache.
    QSet<QString> clearable;
    switch (mode) {
    case PanelChrome::Mode::compact: {
        const CategoryEntry column = compactColumn();
        if (holdsUnpinned(column.items))
            clearable.insert(column.title);
        break;
    }
    case PanelChrome::Mode::tabs:
        if (const auto index = selectedTabIndex()) {
            const CategoryEntry& tab = s_.categories.tabs[static_cast<std::size_t>(*index)];
            if (holdsUnpinned(tab.items))
                clearable.insert(tab.title);
        }
        break;
    case PanelChrome::Mode::columns:
        for (const CategoryEntry& entry : s_.categories.visible) {
            if (holdsUnpinned(entry.items))
                clearable.insert(entry.title);
        }
        break;
    }
    return clearable;
}

ClipboardItemList ColumnQueries::historyLeadingPins(const QString& appliedSearchText, const PinOverrides& pinOverrides) const
{
    if (!s_.isInCompact || appliedSearchText.isEmpty())
        return {};
    ClipboardItemList result;
    // Shared by all the columns, so an item listed in two of them keeps only its place in the
    // first.
    QSet<QUuid> seen;
    for (const CategoryEntry& entry : s_.categories.display) {
        if (entry.title == ColumnTitles::history)
            continue;
        ClipboardItemList pins;
        for (const std::shared_ptr<ClipboardItem>& item : entry.items) {
            if (isPinnedWithOverride(*item, pinOverrides))
                pins.push_back(item);
        }
        // Sorted within the column, not over the whole result: pins dated 5 and 9 in one column
        // and 7 in the next come out as 5, 9, 7.
        std::stable_sort(pins.begin(), pins.end(),
            [&pinOverrides](const std::shared_ptr<ClipboardItem>& a, const std::shared_ptr<ClipboardItem>& b) {
                return DisplayItemOrder::pinOrderPrecedes(*a, *b, pinOverrides);
            });
        for (std::shared_ptr<ClipboardItem>& pin : pins) {
            if (!seen.contains(pin->id())) {
                // The id must be read before the next line moves the pointer away.
                seen.insert(pin->id());
                result.push_back(std::move(pin));
            }
        }
    }
    return result;
}
