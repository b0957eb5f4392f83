/*
 * Finds a column by an exact, case-sensitive title comparison from the front, giving nothing when
 * none matches.
 */
#include "Panel/State/Items/CategoryCache.h"

std::optional<int> indexOfTitle(const CategoryEntries& entries, const QString& title)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].title == title)
            return static_cast<int>(i);
    }
    return std::nullopt;
}
