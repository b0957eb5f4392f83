/*
 * Pure functions that map a header's flags to its controls, paddings and title form, without state
 * of their own.
 */
#include "Panel/Columns/ColumnHeaderRules.h"

#include <QString>

namespace ColumnHeaderRules {

RowContent rowContent(bool narrow, bool showViewModeToggle, bool clearable, bool viewModeYieldsToClear)
{
    // A narrow row has room for one of the two controls: without yielding the result is {false,
    // true, true}, with it {true, false, true}.
    if (narrow && showViewModeToggle && clearable)
        return {viewModeYieldsToClear, !viewModeYieldsToClear, true};
    return {clearable, showViewModeToggle, false};
}

qreal leadingPadding(bool showHistoryToggle, bool isHistoryColumn)
{
    if (!showHistoryToggle)
        return 18;
    // The zero is made up by the header, which adds its own inset before a sliding toggle.
    return isHistoryColumn ? 14 : 0;
}

qreal trailingPadding(bool showViewModeToggle)
{
    return showViewModeToggle ? 14 : 18;
}

TitleStart titleStart(bool showHistoryToggle, bool isHistoryColumn)
{
    if (!showHistoryToggle)
        return TitleStart::TitleText;
    return isHistoryColumn ? TitleStart::StaticToggleThenTitle : TitleStart::AnimatedToggleWithTitle;
}

bool showsHistoryToggle(bool hasToggleAction, bool isHistoryColumn, int columnIndex)
{
    return hasToggleAction && (isHistoryColumn || columnIndex == 1);
}

} // namespace ColumnHeaderRules
