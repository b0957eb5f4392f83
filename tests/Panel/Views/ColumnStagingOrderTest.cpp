/*
 * Checks the order in which columns are staged around an anchor index, and the comparator that
 * ranks two indexes by their distance from it.
 */
#include "Panel/State/Staging/ColumnStagingOrder.h"

#include <gtest/gtest.h>

namespace {

struct OrderCase {
    int columns;
    int anchor;
    QList<int> order;
};

TEST(ColumnStagingOrder, StagesNearestColumnsFirstLeftBeforeRight)
{
    // With 5 columns and anchor 2 the distances are 2, 1, 0, 1, 2, and ties go left: 2, 1, 3, 0,
    // 4. Anchor 9 of 3 columns counts as 2.
    const OrderCase cases[] = {
        {5, 2, {2, 1, 3, 0, 4}},
        {5, 0, {0, 1, 2, 3, 4}},
        {5, 4, {4, 3, 2, 1, 0}},
        {7, 1, {1, 0, 2, 3, 4, 5, 6}},
        {4, -3, {0, 1, 2, 3}}, // a negative anchor counts as 0
        {3, 9, {2, 1, 0}},
        {1, 0, {0}},
        {0, 0, {}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(columnStagingOrder(c.columns, c.anchor), c.order) << c.columns << " columns, anchor " << c.anchor;
}

TEST(ColumnStagingOrder, ComparatorIsStrict)
{
    const IsCloserToAnchor closer{3};
    EXPECT_TRUE(closer(3, 2));
    EXPECT_FALSE(closer(2, 4)); // equal distance: neither is closer
    EXPECT_FALSE(closer(4, 2));
    EXPECT_FALSE(closer(3, 3));
    // Distance 2 beats distance 3.
    EXPECT_TRUE(closer(5, 0));
}

} // namespace
