/*
 * Drives a PreviewPanelManager through shows, hides, menus and size changes with a fake screen and
 * hand-driven clocks, so no test waits for real time. Two clocks move separate things:
 * clock.advance() runs the grace period before a delayed hide, frames.run() runs the opacity fade.
 * The expected geometry follows from a 1440 × 900 screen, 10 of padding around the card and a gap
 * of 8 between card and anchor.
 */
#include "Panel/Window/PreviewPanelManager.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"
#include "support/FakeFrameClock.h"
#include "support/FakeScreens.h"
#include "support/FakeWindowHints.h"
#include "support/GeometryPrinters.h"
#include "support/TestPanelServices.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class PreviewPanelManagerTest : public ::testing::Test {
protected:
    void SetUp() override { screens.add(QStringLiteral("main"), QRect(0, 0, 1440, 900)); }

    QWidget* card(QSize size = QSize(300, 200))
    {
        auto* content = new QLabel(QStringLiteral("preview"));
        content->setFixedSize(size);
        return content;
    }

    // Matches messages Qt logs when a platform plugin lacks these window operations. Being the
    // first member, it is built before the manager and destroyed after it.
    ExpectLog opacity{
        QStringLiteral("does not support (setting window opacity|raise|grabbing the keyboard|setting window masks)")};
    FakeClock clock;
    FakeFrameClock frames;
    FakeScreens screens;
    TestPanelServices panel;
    // Members are built in this order and destroyed in reverse, so the manager receives services
    // that already exist and goes away before the panel, the screens and the clocks.
    PreviewPanelManager manager{panel.services()};
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QRectF anchor{100, 300, 400, 40};
};
} // namespace

TEST_F(PreviewPanelManagerTest, ShowsBesideTheAnchorAndTheSameItemOnlyMovesTheAnchor)
{
    manager.show(first, card(), anchor);
    ASSERT_NE(manager.window(), nullptr);
    EXPECT_TRUE(manager.window()->isVisible());
    // The anchor ends at x = 500: the gap puts the card at 508 and the window, with its padding,
    // at 498. The anchor's middle is y = 320, and 320 - 220 / 2 = 210.
    EXPECT_EQ(manager.window()->geometry(), QRect(498, 210, 320, 220));
    manager.scheduleHide();
    manager.show(first, card(), QRectF(100, 340, 400, 40));
    EXPECT_EQ(manager.currentAnchorRect(), QRectF(100, 340, 400, 40));
    // Placed afresh for the new anchor, the window would start at 250.
    EXPECT_EQ(manager.window()->geometry(), QRect(498, 210, 320, 220)) << "nothing rebuilt or moved";
    EXPECT_TRUE(manager.isHidePending()) << "the same item keeps a pending hide";

    manager.show(second, card(), anchor); // another item cancels it
    EXPECT_FALSE(manager.isHidePending());
    // Well past the 150 ms grace, so a hide that was still armed would have cleared the item by
    // now.
    clock.advance(1s);
    EXPECT_EQ(manager.currentItemId(), second);

    // A resize keeps it centred on the latest anchor, its left edge still.
    manager.window()->resize(320, 300);
    EXPECT_EQ(manager.window()->geometry(), QRect(498, 170, 320, 300));
}

TEST_F(PreviewPanelManagerTest, ATallPreviewStaysOnTheScreenThroughEverySizeChange)
{
    // Beside a row at the top of the screen: centred on it, the window would
    // start 270 above the screen.
    const QRectF top(100, 20, 400, 40);
    QWidget* content = card(QSize(300, 600));
    manager.show(first, content, top);
    // Qt announces layout changes through posted events, so they are processed before the geometry
    // is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.window()->geometry(), QRect(498, 10, 320, 620));

    // The content grows (its pictures arrive): the window follows it, still on the screen.
    content->setFixedSize(300, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.window()->geometry(), QRect(498, 10, 320, 720));

    // A row near the bottom: kept 10 above the screen's bottom.
    manager.show(second, card(QSize(300, 600)), QRectF(100, 860, 400, 40));
    QCoreApplication::processEvents();
    // Centred on 880, the window would end at 1190; the limit is 890, so it starts at 890 - 620 =
    // 270.
    EXPECT_EQ(manager.window()->geometry(), QRect(498, 270, 320, 620));
}

TEST_F(PreviewPanelManagerTest, DelayedHideFadesOutAfterTheGraceAndAShowDuringTheFadeBringsItBack)
{
    manager.show(first, card(), anchor);
    frames.run(200ms);
    manager.scheduleHide();
    // One millisecond short of the grace. At 150 ms the item id is dropped at once, while the
    // window stays visible until the fade has run.
    clock.advance(149ms);
    EXPECT_EQ(manager.currentItemId(), first);
    clock.advance(1ms);
    EXPECT_FALSE(manager.currentItemId());
    frames.run(75ms);
    EXPECT_TRUE(manager.window()->isVisible()) << "half way through the fade";
    manager.show(second, card(), anchor);
    frames.run(200ms);
    EXPECT_TRUE(manager.window()->isVisible());
    EXPECT_EQ(manager.window()->windowOpacity(), 1);

    manager.hide(true);
    frames.run(200ms);
    EXPECT_FALSE(manager.window()->isVisible());
    EXPECT_EQ(manager.window()->windowOpacity(), 0) << "the next show fades in";

    manager.scheduleHide(); // nothing shown, nothing pending: no timer
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(PreviewPanelManagerTest, HideWithoutFadeIsImmediateAndAnOpenMenuKeepsPreviewsAway)
{
    manager.show(first, card(), anchor);
    manager.scheduleHide();
    manager.hide(false);
    EXPECT_FALSE(manager.window()->isVisible());
    EXPECT_FALSE(manager.isHidePending());
    // Skipping the fade leaves full opacity behind, where a faded hide ends at 0.
    EXPECT_EQ(manager.window()->windowOpacity(), 1);

    QMenu menu;
    menu.addAction(QStringLiteral("Pin"));
    manager.show(first, card(), anchor);
    // popup() returns at once; exec() would block here in the menu's own event loop.
    menu.popup(QPoint(10, 10));
    EXPECT_TRUE(manager.isMenuTracking());
    EXPECT_FALSE(manager.currentItemId()) << "an opening menu hides the preview";
    manager.show(second, card(), QRectF(0, 0, 10, 10));
    EXPECT_FALSE(manager.currentItemId());
    EXPECT_NE(manager.currentAnchorRect(), QRectF(0, 0, 10, 10)) << "not even the anchor is kept";
    menu.hide();
    EXPECT_FALSE(manager.isMenuTracking());
    manager.show(second, card(), anchor);
    EXPECT_EQ(manager.currentItemId(), second);
}

TEST_F(PreviewPanelManagerTest, WithoutACompositorOnlyTheCardIsShown)
{
    FakeWindowHints hints;
    hints.compositing = false;
    TestPanelServices overHints;
    PreviewPanelManager uncomposited(overHints.services());
    uncomposited.show(first, card(), anchor);
    const QRegion shown = uncomposited.window()->mask();
    const QRect frame = uncomposited.window()->rect();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.contains(frame.center()));
    EXPECT_FALSE(shown.contains(QPoint(1, 1))) << "the transparent padding is cut away";
    // With a 320 wide window this is (308, 12): inside the card's rectangle, which starts at 10
    // and ends before 310, but outside its rounding.
    EXPECT_FALSE(shown.contains(QPoint(frame.width() - 12, 12))) << "so are the rounded corners";
    uncomposited.hide(false);

    PreviewPanelManager composited(overHints.services());
    // Changed after the manager was built and before its first show, so a value remembered from
    // construction would fail the check below.
    hints.compositing = true;
    composited.show(second, card(), anchor);
    EXPECT_TRUE(composited.window()->mask().isEmpty()) << "a compositor draws the translucency itself";
}
