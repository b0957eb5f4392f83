#include "Panel/Columns/ColumnChangeGate.h"

#include "Panel/State/Staging/StagingDeadlines.h"

namespace ColumnChangeGate {

namespace {

template <typename Callback> bool samePresence(const Callback& a, const Callback& b)
{
    return bool(a) == bool(b);
}

bool gateOpen(const StagingDeadlines& deadlines, const CategoryColumn::Inputs& lhs, const CategoryColumn::Inputs& rhs)
{
    return (lhs.geometryPassOnly && rhs.geometryPassOnly) || deadlines.isResizeHeld() || deadlines.isHandoffPaused();
}

} // namespace

bool showsTheSame(const CategoryColumn::Inputs& lhs, const CategoryColumn::Inputs& rhs)
{
    return lhs.title == rhs.title && lhs.columnIndex == rhs.columnIndex
        && lhs.suppressReorderAnimation == rhs.suppressReorderAnimation && lhs.isHistoryColumn == rhs.isHistoryColumn
        && lhs.showDivider == rhs.showDivider && lhs.viewMode == rhs.viewMode
        && samePresence(lhs.onToggleViewMode, rhs.onToggleViewMode) && samePresence(lhs.onClearColumn, rhs.onClearColumn)
        && samePresence(lhs.onClearSelection, rhs.onClearSelection) && samePresence(lhs.onToggleHistory, rhs.onToggleHistory)
        && samePresence(lhs.onPasteString, rhs.onPasteString) && samePresence(lhs.onItemPinToggled, rhs.onItemPinToggled)
        && samePresence(lhs.onScrollOffsetUpdate, rhs.onScrollOffsetUpdate)
        && samePresence(lhs.setPinnedExpanded, rhs.setPinnedExpanded) && lhs.tabResetToken == rhs.tabResetToken
        && lhs.isSearching == rhs.isSearching && lhs.lastPinnedDeletionAt == rhs.lastPinnedDeletionAt
        && lhs.pinDisplayOverride == rhs.pinDisplayOverride && lhs.pinnedExpandedSnapshot == rhs.pinnedExpandedSnapshot
        && lhs.items == rhs.items && lhs.searchPins == rhs.searchPins;
}

bool isUnchanged(const StagingDeadlines& deadlines, const CategoryColumn::Inputs& lhs, const CategoryColumn::Inputs& rhs)
{
    return gateOpen(deadlines, lhs, rhs) && showsTheSame(lhs, rhs);
}

} // namespace ColumnChangeGate
