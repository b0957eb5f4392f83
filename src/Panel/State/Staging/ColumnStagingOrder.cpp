/*
 * Sorts ascending indices stably by distance, so ties keep their ascending order.
 */
#include "Panel/State/Staging/ColumnStagingOrder.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

bool IsCloserToAnchor::operator()(int lhs, int rhs) const
{
    return std::abs(lhs - anchor) < std::abs(rhs - anchor);
}

QList<int> columnStagingOrder(int columnCount, int anchor)
{
    QList<int> order(std::max(columnCount, 0));
    std::iota(order.begin(), order.end(), 0);
    // An anchor past the end is kept: three columns with anchor 9 give 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), IsCloserToAnchor{std::max(anchor, 0)});
    return order;
}
