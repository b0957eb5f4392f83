/*
 * Numbers each column before any slot moves, so index still points into the given list wherever
 * the slot ends up.
 */
#include "Panel/State/Staging/ColumnSlot.h"

std::vector<ColumnSlot> columnSlots(const CategoryEntries& columns, int activeIndex, bool moveActiveLast)
{
    std::vector<ColumnSlot> result;
    result.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        result.push_back({static_cast<int>(i), columns[i].title, columns[i].items});
    if (moveActiveLast && activeIndex >= 0 && activeIndex < static_cast<int>(result.size())) {
        // With columns A, B, C and active index 0 the result is B(1), C(2), A(0).
        ColumnSlot active = std::move(result[static_cast<std::size_t>(activeIndex)]);
        result.erase(result.begin() + activeIndex);
        result.push_back(std::move(active));
    }
    return result;
}
