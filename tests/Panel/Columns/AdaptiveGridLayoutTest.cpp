#include "Panel/Columns/AdaptiveGridLayout.h"
#include "Panel/State/Layout/GridGeomMemo.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// Tiles of given heights that count how often they are measured.
struct Tiles {
    QList<qreal> heights;
    int measured = 0;

    AdaptiveGridLayout::MeasureTile measure()
    {
        return [this](int index, qreal) {
            ++measured;
            return heights[index];
        };
    }
};

// Each test's columns share a memo of their own.
class AdaptiveGridLayoutTest : public ::testing::Test {
protected:
    GridGeomMemo memo;
};

} // namespace

TEST_F(AdaptiveGridLayoutTest, ColumnsAndCellsSnapToPixels)
{
    struct Case {
        qreal minWidth, spacing;
        bool stretch;
        qreal scale, width;
        int columns;
        qreal cell;
    };
    const Case cases[] = {
        {50, 4, true, 2, 217.3, 4, 51}, // 221 / 54 = 4 columns, 51.25 floors to the half point
        {50, 4, false, 2, 217.3, 4, 50}, // without stretch every cell is the minimum
        {50, 4, true, 2, 4 * 50 + 3 * 4, 4, 50}, // exactly four minimum cells and three gaps
        {50, 4, true, 2, 4 * 50 + 3 * 4 - 0.5, 3, 67.5}, // one pixel less: three
        {50, 4, true, 0, 217.3, 4, 51}, // a scale of 0 counts as 2
        {50, 0, true, 1, 30, 1, 30}, // narrower than one cell: one column, the whole width
        {50, 0, false, 1, 30, 1, 50}, // without stretch wider than the grid
        {0, 0, true, 2, 100, 1, 100}, // no finite quotient: one column, never a wrapped count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minWidth << " " << c.width);
        Tiles tiles{{10}};
        AdaptiveGridLayout::Cache cache;
        AdaptiveGridLayout(memo, c.minWidth, c.spacing, c.stretch, c.scale)
            .resolveGeometry(c.width, 1, tiles.measure(), cache);
        EXPECT_EQ(cache.columns, c.columns);
        EXPECT_DOUBLE_EQ(cache.cellWidth, c.cell);
    }
}

TEST_F(AdaptiveGridLayoutTest, RowsAreAsTallAsTheirTallestTileAndStackWithSpacing)
{
    Tiles tiles{{10, 30, 20, 5, 5, 40, 12}};
    AdaptiveGridLayout grid(memo, 50, 4, true, 2);
    AdaptiveGridLayout::Cache cache;
    const QList<QRectF> frames = grid.placeTiles(QRectF(10, 100, 162, 0), 7, tiles.measure(), cache);
    ASSERT_EQ(cache.columns, 3);
    EXPECT_EQ(cache.rowHeights, (QList<qreal>{30, 40, 12}));
    EXPECT_DOUBLE_EQ(cache.totalHeight, 30 + 40 + 12 + 2 * 4);
    ASSERT_EQ(frames.size(), 7);
    EXPECT_EQ(frames[0], QRectF(10, 100, 51, 30));
    EXPECT_EQ(frames[2], QRectF(10 + 2 * 55, 100, 51, 30));
    EXPECT_EQ(frames[3], QRectF(10, 134, 51, 40));
    EXPECT_EQ(frames[6], QRectF(10, 178, 51, 12)) << "the last row holds one tile";
}

TEST_F(AdaptiveGridLayoutTest, NoTilesTakeNoRoomAndTouchNoCache)
{
    Tiles tiles;
    AdaptiveGridLayout::Cache cache;
    EXPECT_EQ(AdaptiveGridLayout(memo, 50, 4, true, 2).sizeThatFits(300, 0, tiles.measure(), cache), QSizeF(0, 0));
    EXPECT_EQ(cache.count, -1);
    EXPECT_EQ(memo.size(), 0u);
}

TEST_F(AdaptiveGridLayoutTest, AProposalWithoutWidthIsOneZeroWideColumn)
{
    Tiles tiles{{10, 10}};
    AdaptiveGridLayout::Cache cache;
    const QSizeF size = AdaptiveGridLayout(memo, 50, 4, true, 2).sizeThatFits(std::nullopt, 2, tiles.measure(), cache);
    EXPECT_EQ(size, QSizeF(0, 24));
    EXPECT_EQ(cache.columns, 1);
    EXPECT_EQ(cache.cellWidth, 0);
}

TEST_F(AdaptiveGridLayoutTest, ATileThatGrowsLaterIsNeverLaidOutAtItsOldHeight)
{
    // Another column with the same width, count and first tile must not hand
    // over row heights measured for other tiles.
    AdaptiveGridLayout grid(memo, 50, 0, true, 2);
    Tiles first{{20, 20, 20, 20}};
    AdaptiveGridLayout::Cache a;
    grid.resolveGeometry(100, 4, first.measure(), a);
    EXPECT_EQ(a.rowHeights, (QList<qreal>{20, 20}));

    Tiles second{{20, 20, 90, 20}}; // a thumbnail arrived in the third tile
    AdaptiveGridLayout::Cache b;
    grid.resolveGeometry(100, 4, second.measure(), b);
    EXPECT_EQ(b.rowHeights, (QList<qreal>{20, 90}));

    first.heights[1] = 60; // and in a tile of the first column's own cache
    grid.resolveGeometry(100, 4, first.measure(), a);
    EXPECT_EQ(a.rowHeights, (QList<qreal>{60, 20}));
}

TEST_F(AdaptiveGridLayoutTest, UnchangedInputsKeepTheCacheAndEqualInputsShareTheMemo)
{
    AdaptiveGridLayout grid(memo, 50, 0, true, 2);
    Tiles tiles{{20, 30}};
    AdaptiveGridLayout::Cache cache;
    grid.resolveGeometry(100, 2, tiles.measure(), cache);
    cache.totalHeight = -7; // a current cache is not rewritten
    grid.resolveGeometry(100.2, 2, tiles.measure(), cache);
    EXPECT_EQ(cache.totalHeight, -7);

    memo.clear();
    memo.store({50, 0, true, 2, 100, 2, cache.heightsFingerprint}, {2, 50, {99}, 99});
    AdaptiveGridLayout::Cache other;
    grid.resolveGeometry(100, 2, tiles.measure(), other);
    EXPECT_EQ(other.rowHeights, QList<qreal>{99}) << "the stored geometry of equal inputs is taken";
}

TEST_F(AdaptiveGridLayoutTest, TheMemoEmptiesWholesaleBeyondItsCap)
{
    for (int i = 0; i < 257; ++i)
        memo.store({50, 0, true, 2, qreal(i), 1, 0}, {});
    EXPECT_EQ(memo.size(), 257u);
    memo.store({50, 0, true, 2, 1000, 1, 0}, {});
    EXPECT_EQ(memo.size(), 1u);
    EXPECT_TRUE(memo.lookup({50, 0, true, 2, 1000, 1, 0}));
}
