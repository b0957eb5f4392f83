#pragma once

#include <QString>

// The decisions of a column's header row, apart from its widget: which
// controls stand in the row, the paddings around it, and what the title area
// starts with.
namespace ColumnHeaderRules {

inline constexpr qreal rowHeight = 24;
inline constexpr qreal topPadding = 20;
inline constexpr qreal bottomPadding = 4;
inline constexpr qreal spacing = 6;

struct RowContent {
    bool clearPresent = false;
    bool togglePresent = false;
    // Hovering the title area lets "Clear" take the toggle's place.
    bool yieldFlag = false;

    bool operator==(const RowContent&) const = default;
};

// The controls of the wide or the narrow form of the row.
RowContent rowContent(bool narrow, bool showViewModeToggle, bool clearable, bool viewModeYieldsToClear);

qreal leadingPadding(bool showHistoryToggle, bool isHistoryColumn);
qreal trailingPadding(bool showViewModeToggle);

enum class TitleStart {
    TitleText, // the title alone
    StaticToggleThenTitle, // the History column: a plain toggle, then the title
    AnimatedToggleWithTitle, // another column: the sliding toggle that shows the title itself
};
TitleStart titleStart(bool showHistoryToggle, bool isHistoryColumn);

// The History column and the column right after it carry the history toggle,
// and only while the panel gives a toggle action.
bool showsHistoryToggle(bool hasToggleAction, bool isHistoryColumn, int columnIndex);

} // namespace ColumnHeaderRules
