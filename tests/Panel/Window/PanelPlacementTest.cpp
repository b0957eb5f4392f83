/*
 * Checks where the panel opens and how its size and corners are remembered. Placement is pure
 * arithmetic: the saved size is raised to the minimum, widened for the columns, limited to the
 * screen, and the frame is then pulled inside the visible area. The frame memory keeps size,
 * corners per screen and the compact lock as values in a defaults file, here in a temporary
 * directory. Unreadable values count as absent, so the panel falls back to its normal placement.
 */
#include "Panel/Window/PanelFrameMemory.h"
#include "Panel/Window/PanelPlacement.h"
#include "Platform/Core/UserDefaults.h"
#include "support/TempDir.h"

#include "support/GeometryPrinters.h"

#include <gtest/gtest.h>

namespace {
using PanelPlacement::ShowInput;
// The visible area ends at 25 + 875 = 900, so its centre lies at y = 462.5.
const QRectF wide(0, 25, 1440, 875); // a 1440-wide screen under a 25 px top bar

// Builds a request with a saved size but no corner; a test sets a corner, lock or pointer on top
// where it needs one.
ShowInput input(QSizeF saved, int columns, QRectF visible = wide)
{
    ShowInput in;
    in.visible = visible;
    in.savedSize = saved;
    in.columnCount = columns;
    return in;
}
} // namespace

TEST(PanelPlacement, WidthFollowsTheColumnsWithinTheScreenAndOneKindCapsIt)
{
    struct Case {
        const char* what;
        ShowInput in;
        double width;
    };
    // Collapsing the history takes one column away: 4 × 160 = 640 instead of 800.
    ShowInput collapsed = input({600, 500}, 5);
    collapsed.historyCollapsed = true;
    // The tab lock switches the column rule off, otherwise five columns would widen this to 800 as
    // well.
    ShowInput tabs = input({600, 500}, 5);
    tabs.lockedInTabMode = true;
    // The saved 300 is below the minimum of 360, and one column does not raise it further.
    ShowInput tooNarrow = input({300, 500}, 1);
    const Case cases[] = {
        {"five columns widen 600 to 800", input({600, 500}, 5), 800},
        {"collapsed history: four columns", collapsed, 640},
        {"five columns do not fit 700", input({600, 500}, 5, QRectF(0, 0, 700, 900)), 600},
        {"one kind caps 700 at 360", input({700, 500}, 1), 360},
        {"never below the minimum width", tooNarrow, 360},
        {"locked in tabs: the saved width stays", tabs, 600},
        {"no saved size: 360 wide before the column rule",
            [] {
                ShowInput in = input({}, 3);
                // Without a saved size the width starts at 360, and three columns then widen it to
                // 480.
                in.savedSize.reset();
                return in;
            }(),
            480},
        {"wider than the screen shrinks to it", input({2000, 500}, 2), 1440},
    };
    // The order of the rules shows in the results: 800 px do not fit a 700 px screen, so the saved
    // 600 stays instead of being stretched to the edge.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PanelPlacement::forShow(c.in).frame.width(), c.width) << c.what;
}

TEST(PanelPlacement, OriginIsTheSavedCornerPulledInsideEdgeByEdgeOrTheCentre)
{
    struct Case {
        const char* what;
        std::optional<QPointF> corner;
        QPointF origin;
    };
    const Case cases[] = {
        {"inside: unchanged", QPointF(100, 100), {100, 100}},
        {"left of the screen", QPointF(-50, 100), {0, 100}},
        {"past the right edge", QPointF(1300, 100), {1440 - 400, 100}},
        {"below the bottom", QPointF(100, 800), {100, 900 - 500}},
        {"above the top bar", QPointF(100, 0), {100, 25}},
        {"no corner: centred", std::nullopt, {720 - 200, 462.5 - 250}},
    };
    for (const Case& c : cases) {
        // Two columns need 320 px, less than the saved 400, so the size stays the same and only
        // the origin varies.
        ShowInput in = input({400, 500}, 2);
        in.savedTopLeft = c.corner;
        EXPECT_EQ(PanelPlacement::forShow(in).frame, QRectF(c.origin, QSizeF(400, 500))) << c.what;
    }
}

TEST(PanelPlacement, CompactFormOpensAtThePointerWithItsOwnMinimumEvenWithASavedCorner)
{
    ShowInput in = input({150, 250}, 5);
    in.lockedInCompact = true;
    in.savedTopLeft = QPointF(10, 10);
    in.pointer = QPointF(700, 300);
    auto placed = PanelPlacement::forShow(in);
    // Five columns would ask for 800 px and the saved corner for (10, 10); the compact lock
    // ignores both and uses the pointer.
    EXPECT_EQ(placed.frame, QRectF(700, 300, 200, 300)); // grown to 200 × 300, no column rule
    EXPECT_EQ(placed.minimumSize, QSizeF(200, 300));

    in.pointer = QPointF(1400, 850); // near the bottom-right corner: pushed back inside
    // 1440 − 200 = 1240 and 900 − 300 = 600 are the furthest the corner can go.
    EXPECT_EQ(PanelPlacement::forShow(in).frame, QRectF(1240, 600, 200, 300));
}

TEST(PanelPlacement, AScreenNarrowerThanTheMinimumLowersTheMinimumWidthAndTheHeightKeepsItsMinimum)
{
    ShowInput in = input({400, 500}, 1, QRectF(0, 0, 300, 250));
    const auto placed = PanelPlacement::forShow(in);
    // The width gives way from 360 to the screen's 300. The height does not: it stays at 300
    // although the screen has only 250.
    EXPECT_EQ(placed.frame.size(), QSizeF(300, 300));
    EXPECT_EQ(placed.minimumSize, QSizeF(300, 300));
}

TEST(PanelPlacement, WarmUpKeepsTheSavedSizeBetweenMinimumAndScreenAndLeavesTheFrameWithoutOne)
{
    const QSizeF compactMinimum(200, 300);
    // Without a saved size there is nothing to place, so the caller gets no frame and leaves the
    // panel as it is.
    EXPECT_FALSE(PanelPlacement::forWarmUp(wide, std::nullopt, QPointF(0, 0), compactMinimum).has_value());
    EXPECT_EQ(PanelPlacement::forWarmUp(wide, QSizeF(100, 100), QPointF(50, 60), compactMinimum), QRectF(50, 60, 200, 300));
    // A size too large on both axes becomes the whole visible area, starting below the top bar.
    EXPECT_EQ(PanelPlacement::forWarmUp(wide, QSizeF(3000, 3000), std::nullopt, compactMinimum), wide);
    EXPECT_EQ(
        PanelPlacement::forWarmUp(wide, QSizeF(400, 500), QPointF(1300, -10), compactMinimum), QRectF(1040, 25, 400, 500));
}

TEST(PanelFrameMemory, SizeAndPerScreenCornersSurviveAndUnreadableEntriesCountAsNone)
{
    TempDir dir;
    UserDefaults defaults(dir.file(QStringLiteral("d.json")));
    PanelFrameMemory memory(defaults);
    EXPECT_FALSE(memory.savedSize());
    memory.saveSize(QSizeF(640.5, 480));
    EXPECT_EQ(defaults.stringValue(PanelFrameMemory::sizeKey), QStringLiteral("{640.5, 480}"));
    EXPECT_EQ(memory.savedSize(), QSizeF(640.5, 480));
    // A size needs two numbers, and a zero side is refused, since a panel of no width could not be
    // used.
    for (const char* bad : {"", "{0, 480}", "{640}", "nonsense"}) {
        defaults.setValue(PanelFrameMemory::sizeKey, QString::fromLatin1(bad));
        EXPECT_FALSE(memory.savedSize()) << bad;
    }

    memory.saveTopLeft(QStringLiteral("screen_A"), QPointF(10, 20));
    // A screen left of the main one has negative coordinates, so they must survive the round trip.
    memory.saveTopLeft(QStringLiteral("screen_B"), QPointF(-1280, 5));
    EXPECT_EQ(memory.savedTopLeft(QStringLiteral("screen_A")), QPointF(10, 20));
    EXPECT_EQ(memory.savedTopLeft(QStringLiteral("screen_B")), QPointF(-1280, 5));
    EXPECT_FALSE(memory.savedTopLeft(QStringLiteral("screen_C")));

    // One value that is no text makes the whole dictionary unreadable; the
    // next save starts afresh with only its own entry.
    QJsonObject damaged = *defaults.objectValue(PanelFrameMemory::positionsKey);
    damaged.insert(QStringLiteral("screen_C"), 7);
    defaults.setValue(PanelFrameMemory::positionsKey, damaged);
    EXPECT_FALSE(memory.savedTopLeft(QStringLiteral("screen_A")));
    memory.saveTopLeft(QStringLiteral("screen_B"), QPointF(1, 2));
    // The corner of screen_A is gone for good: an unreadable dictionary is replaced, not repaired.
    EXPECT_EQ(defaults.objectValue(PanelFrameMemory::positionsKey)->size(), 1);
}

TEST(PanelFrameMemory, TheFormerCompactLockMovesOnceAndNeverOverwritesTheCurrentOne)
{
    TempDir dir;
    UserDefaults defaults(dir.file(QStringLiteral("d.json")));
    PanelFrameMemory memory(defaults);
    defaults.setValue(PanelFrameMemory::formerCompactLockKey, true);
    memory.migrateCompactLock();
    EXPECT_TRUE(memory.compactLock());
    EXPECT_FALSE(defaults.contains(PanelFrameMemory::formerCompactLockKey));

    // An explicit false counts as a current value. The migration must therefore ask whether the
    // lock is set, not whether it is true, or the former one would switch it on again.
    memory.setCompactLock(false);
    defaults.setValue(PanelFrameMemory::formerCompactLockKey, true);
    memory.migrateCompactLock();
    EXPECT_FALSE(memory.compactLock());
    EXPECT_FALSE(defaults.contains(PanelFrameMemory::formerCompactLockKey));

    defaults.setValue(PanelFrameMemory::formerCompactLockKey, QStringLiteral("yes")); // not a Bool: left alone
    memory.migrateCompactLock();
    EXPECT_TRUE(defaults.contains(PanelFrameMemory::formerCompactLockKey));
}
