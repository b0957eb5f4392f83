#pragma once

#include "Panel/State/Items/CategoryCache.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/Items/PinOverrideEntry.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <optional>

// The questions many parts of the panel ask of its current columns: which tab
// is selected, which column the single-column forms show, which columns
// cannot hold the selection. Answers are absent rather than out of range.
class ColumnQueries {
public:
    struct State {
        const CategoryCache& categories;
        std::optional<QString> selectedCategory;
        bool isInCompact = false;
        bool isInTabMode = false;
        bool isHistoryCollapsed = false;
    };

    explicit ColumnQueries(const State& state)
        : s_(state)
    {
    }

    // Index into tabs: absent without tabs; 0 when nothing or something
    // that is no tab any more is selected.
    std::optional<int> selectedTabIndex() const;
    std::optional<QString> selectedTabTitle() const;
    // "History" with its displayed items (none when it is not displayed).
    CategoryEntry compactColumn() const;
    // Index into visible of the column shown alone in the compact form and
    // the tab layout; absent in the column layout.
    std::optional<int> singleColumnIndex() const;
    bool isColumnSkipped(int column) const;
    // The visible column that takes the selection by default; absent when no
    // visible column can hold it (none visible, or a collapsed History alone).
    std::optional<int> defaultColumnIndex() const;
    // The selected tab holds an item whose stored pin flag is off.
    bool selectedTabHasUnpinnedItems() const;
    // Index into visible of the column shown alone; -1 in the column layout.
    int activeColumnIndex(PanelChrome::Mode mode) const;
    // The shown columns that hold an unpinned item, that is, offer Clear.
    QSet<QString> chromeClearables(PanelChrome::Mode mode) const;
    // In the compact form during a search: the pinned items of every other
    // displayed column, each once, column by column, each column's in pin
    // order. Empty otherwise.
    ClipboardItemList historyLeadingPins(const QString& appliedSearchText, const PinOverrides& pinOverrides) const;

private:
    bool historyCollapsedFirst() const;

    State s_;
};
