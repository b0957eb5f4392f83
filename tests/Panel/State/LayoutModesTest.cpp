/*
 * Feeds the layout decision with known inputs and compares what comes back. A table row is copied
 * field by field into LayoutModes::Inputs, decide runs on it, and the resulting mode and column
 * width are checked together. Separate tests cover a width that is not a number, the transient
 * flag, and the small lookups for minimum width, corner radius and column count.
 */
#include "Panel/State/Layout/LayoutModes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Mode = PanelChrome::Mode;

namespace {

// The rows below fill this by position, and five bools stand side by side, so a field inserted or
// moved here would shift their meaning without a compile error.
struct ModeCase {
    double width;
    int visible;
    bool collapsedFirst;
    bool liveResize;
    bool toggling;
    bool lockedCompact;
    bool lockedTabs;
    Mode mode;
    // In columns mode this is the width shared among the counted columns, as in 315 / 2 = 157.5;
    // in tabs and compact it is the whole width.
    double columnWidth;
};

class DecideMode : public ::testing::TestWithParam<ModeCase> { };

TEST_P(DecideMode, FromTheWidthWhileResizingElseFromTheLocks)
{
    const ModeCase& c = GetParam();
    LayoutModes::Inputs in;
    in.width = c.width;
    in.visibleCount = c.visible;
    in.historyCollapsedFirst = c.collapsedFirst;
    in.inLiveResize = c.liveResize;
    in.isHistoryToggling = c.toggling;
    in.isLockedInCompact = c.lockedCompact;
    in.isLockedInTabMode = c.lockedTabs;
    const LayoutModes::Decision d = LayoutModes::decide(in);
    EXPECT_EQ(d.mode, c.mode) << c.width;
    EXPECT_DOUBLE_EQ(d.columnWidth, c.columnWidth) << c.width;
}

INSTANTIATE_TEST_SUITE_P(Cases, DecideMode,
    ::testing::Values(
        // Two columns while the user resizes.
        ModeCase{50, 2, false, true, false, false, false, Mode::columns, 25},
        ModeCase{51, 2, false, true, false, false, false, Mode::compact, 51},
        ModeCase{294, 2, false, true, false, false, false, Mode::compact, 294},
        ModeCase{295, 2, false, true, false, false, false, Mode::tabs, 295},
        ModeCase{314.9, 2, false, true, false, false, false, Mode::tabs, 314.9},
        ModeCase{315, 2, false, true, false, false, false, Mode::columns, 157.5},
        // Three visible with History collapsed count as two.
        ModeCase{315, 3, true, true, false, false, false, Mode::columns, 157.5},
        ModeCase{400, 3, false, true, false, false, false, Mode::tabs, 400},
        // One column never gives tabs; six give tabs below 955.
        ModeCase{300, 1, false, true, false, false, false, Mode::columns, 300},
        ModeCase{954, 6, false, true, false, false, false, Mode::tabs, 954},
        ModeCase{955, 6, false, true, false, false, false, Mode::columns, 955.0 / 6},
        // No visible column counts as one.
        ModeCase{320, 0, false, false, false, false, false, Mode::columns, 320},
        // Outside a resize, and during a History toggle, the locks decide.
        ModeCase{100, 2, false, false, false, false, false, Mode::columns, 50},
        ModeCase{900, 2, false, false, false, true, true, Mode::compact, 900},
        ModeCase{900, 2, false, false, false, false, true, Mode::tabs, 900},
        ModeCase{100, 2, false, true, true, false, true, Mode::tabs, 100}));

TEST(LayoutModes, NotANumberWidthGivesColumns)
{
    LayoutModes::Inputs in;
    // Ordered comparisons with NaN are false, so the way the limits are tested decides the
    // outcome. The column width is left unchecked because NaN does not even equal itself.
    in.width = std::numeric_limits<double>::quiet_NaN();
    in.visibleCount = 2;
    in.inLiveResize = true;
    EXPECT_EQ(LayoutModes::decide(in).mode, Mode::columns);
}

TEST(LayoutModes, TransientWhileResizingTogglingOrHeld)
{
    // The three low bits drive one input each, so 0 to 7 covers every combination; 5, for example,
    // is a live resize within a hold and no toggle.
    for (int flags = 0; flags < 8; ++flags) {
        LayoutModes::Inputs in;
        in.width = 500;
        in.visibleCount = 3;
        in.inLiveResize = flags & 1;
        in.isHistoryToggling = flags & 2;
        in.withinResizeHold = flags & 4;
        EXPECT_EQ(LayoutModes::decide(in).transient, flags != 0) << flags;
    }
}

TEST(LayoutModes, MinimumWidthCornersAndCounts)
{
    EXPECT_EQ(LayoutModes::minimumWidth(Mode::columns, false), 360);
    EXPECT_EQ(LayoutModes::minimumWidth(Mode::tabs, false), 300);
    EXPECT_EQ(LayoutModes::minimumWidth(Mode::compact, false), 200);
    EXPECT_EQ(LayoutModes::minimumWidth(Mode::columns, true), 200);
    EXPECT_EQ(LayoutModes::cornerRadius(true), 12);
    EXPECT_EQ(LayoutModes::cornerRadius(false), 28);
    // A collapsed History takes one off the count, but zero columns stay at 0 instead of going to
    // -1.
    EXPECT_EQ(LayoutModes::effectiveColumnCount(3, true), 2);
    EXPECT_EQ(LayoutModes::effectiveColumnCount(3, false), 3);
    EXPECT_EQ(LayoutModes::effectiveColumnCount(0, true), 0);
}

} // namespace
