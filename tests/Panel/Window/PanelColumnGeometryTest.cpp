/*
 * Checks the pure frame arithmetic behind the panel's columns: given a column count, a frame and a
 * screen, which new frame, size limit or layout lock follows. A column needs 160 px; a frame grows
 * about its centre, or from its right edge for the history column, and is then pulled inside the
 * screen. An empty optional frame means that the panel keeps its present one.
 */
#include "Panel/Window/PanelColumnGeometry.h"

#include "support/GeometryPrinters.h"

#include <gtest/gtest.h>

namespace PCG = PanelColumnGeometry;
using Kind = PCG::HistoryChange::Kind;

namespace {
const QRectF screen1440(0, 0, 1440, 900);
}

TEST(PanelColumnGeometry, ColumnCountGrowsAboutTheCentreInsideTheScreenOrLocksTabs)
{
    // 4 columns on a panel 500 wide near the right edge: 640 about its centre, then pulled inside.
    auto change = PCG::forColumnCount(4, QRectF(900, 100, 500, 400), screen1440);
    EXPECT_FALSE(change.lockInTabMode);
    // The centre is 1150, so 640 px would span 830 to 1470; moving it 30 px left puts the right
    // edge on 1440.
    EXPECT_EQ(change.frame, QRectF(800, 100, 640, 400));
    EXPECT_EQ(change.maximumSize, QSizeF(640, 900));

    change = PCG::forColumnCount(4, QRectF(100, 100, 500, 400), screen1440);
    EXPECT_EQ(change.frame, QRectF(30, 100, 640, 400));

    change = PCG::forColumnCount(10, QRectF(100, 100, 500, 400), screen1440);
    // 10 × 160 = 1600 px do not fit 1440, so the answer is a lock and no frame.
    EXPECT_TRUE(change.lockInTabMode);
    EXPECT_FALSE(change.frame);

    change = PCG::forColumnCount(2, QRectF(100, 100, 500, 400), screen1440); // never shrinks
    EXPECT_FALSE(change.frame);
}

TEST(PanelColumnGeometry, TabModeNarrowsToTheWidestTabLayoutAndMinimumWidthGrowsInside)
{
    const auto two = PCG::forTabMode(2, QRectF(100, 0, 1000, 400));
    ASSERT_TRUE(two);
    // The centre at 600 is kept: 600 − 360 / 2 = 420.
    EXPECT_EQ(two->frame, QRectF(420, 0, 360, 400));
    EXPECT_FALSE(PCG::forTabMode(7, QRectF(100, 0, 1000, 400))); // 1000 ≤ 1119

    // About its centre at 160 the frame would start at −20, so it is pulled to 0.
    EXPECT_EQ(PCG::forMinimumWidth(360, QRectF(10, 0, 300, 400), screen1440), QRectF(0, 0, 360, 400));
    EXPECT_FALSE(PCG::forMinimumWidth(360, QRectF(10, 0, 400, 400), screen1440));
}

TEST(PanelColumnGeometry, LocksAfterAResizeFollowTheWidth)
{
    struct Case {
        double width;
        int count;
        // The first flag is set for a very narrow panel, the second when the columns no longer
        // fit.
        PCG::Locks locks;
    };
    const Case cases[] = {
        {250, 4, {true, false}}, {294.9, 1, {true, false}}, {600, 4, {false, true}}, // 4 × 160 − 5 = 635 > 600
        {635, 4, {false, false}}, {300, 1, {false, false}}, // one column never locks tabs
    };
    for (const Case& c : cases)
        EXPECT_EQ(PCG::afterLiveResize(c.width, c.count), c.locks) << c.width << " " << c.count;
}

TEST(PanelColumnGeometry, HistoryColumnKeepsTheRightEdgeAlignedToPixels)
{
    // Showing it on a 600-wide panel, new count 4: 600 ÷ 3 = 200 per column, 800 wide.
    auto show = PCG::forHistoryColumn(true, 4, QRectF(600, 50, 600, 400), screen1440, 2, true);
    EXPECT_EQ(show.kind, Kind::Animated);
    // The right edge stays at 600 + 600 = 1200, so the left edge moves from 600 to 400.
    EXPECT_EQ(show.frame, QRectF(400, 50, 800, 400));
    EXPECT_EQ(show.maximumSize, QSizeF(800, 900));

    // Hiding it on 800, new count 3: 800 ÷ 4 = 200, max(360, 600, 480) = 600.
    auto hide = PCG::forHistoryColumn(false, 3, QRectF(400, 50, 800, 400), screen1440, 2, true);
    EXPECT_EQ(hide.kind, Kind::Animated);
    EXPECT_EQ(hide.frame, QRectF(600, 50, 600, 400));
    EXPECT_FALSE(hide.maximumSize);

    // On battery: immediate. Near the left edge: shifted, immediate.
    EXPECT_EQ(PCG::forHistoryColumn(false, 3, QRectF(400, 50, 800, 400), screen1440, 2, false).kind, Kind::Immediate);
    auto shifted = PCG::forHistoryColumn(true, 4, QRectF(0, 50, 600, 400), screen1440, 2, true);
    // Keeping the right edge at 600 would put the left one at −200. Moved to 0, the frame ends at
    // 800 instead, and with the right edge moving there is no animation.
    EXPECT_EQ(shifted.kind, Kind::Immediate);
    EXPECT_EQ(shifted.frame, QRectF(0, 50, 800, 400));

    // Thirds of a pixel are rounded to the backing scale: 500 ÷ 3 = 166.67 → 166.5 at scale 2.
    EXPECT_EQ(PCG::forHistoryColumn(true, 4, QRectF(600, 0, 500, 400), screen1440, 2, true).frame.width(), 666);
    EXPECT_EQ(PCG::forHistoryColumn(true, 10, QRectF(600, 0, 500, 400), screen1440, 2, true).kind, Kind::LockTabMode);
    // Four columns need only 640 px, so nothing is locked; the panel already fills the screen and
    // cannot grow.
    EXPECT_EQ(PCG::forHistoryColumn(true, 4, QRectF(0, 0, 1440, 400), screen1440, 2, true).kind, Kind::AlreadyFull);
}

TEST(PanelColumnGeometry, EaseInOutIsSymmetricAndEndsAtOne)
{
    EXPECT_DOUBLE_EQ(PCG::easeInOut(0), 0);
    // The first half is 2t², here 2 × 0.0625. The second half mirrors it as 1 − 2(1 − t)², which
    // gives 0.875 at 0.75.
    EXPECT_DOUBLE_EQ(PCG::easeInOut(0.25), 0.125);
    EXPECT_DOUBLE_EQ(PCG::easeInOut(0.5), 0.5);
    EXPECT_DOUBLE_EQ(PCG::easeInOut(0.75), 0.875);
    EXPECT_DOUBLE_EQ(PCG::easeInOut(1), 1);
}
