/*
 * Runs a real ClipboardPanel on fake clocks, screens and window hints and checks how it resizes,
 * locks its layout, paints, and reacts to a compositor starting or stopping. The fixture shows the
 * panel at 100,100 with 600 x 400 px and a single text field as content; tests drag its resize
 * handles, change the fakes or callbacks, then read geometry, stored state, pixels or the
 * requested window shape. A changed compositor flag reaches the panel through a signal or the next
 * resize or repaint, so tests trigger one of these. Two tests need no panel: they check the hint's
 * placement and the cached background picture.
 */
#include "Panel/Window/ClipboardPanel.h"
#include "Panel/Window/CompactHintWindow.h"
#include "Panel/Window/PanelResizeHandle.h"
#include "Panel/Window/ThinScroller.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Model/NotificationNames.h"
#include "Model/SettingsFixture.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"
#include "support/FakeFrameClock.h"
#include "support/FakeScreens.h"
#include "support/FakeWindowHints.h"
#include "support/PaintCounter.h"
#include "support/GeometryPrinters.h"
#include "support/NotificationRecorder.h"
#include "support/PaintCounter.h"
#include "support/PaintCounter.h"
#include "support/TestPanelServices.h"

#include <QAccessible>
#include <QBackingStore>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <optional>

namespace {
// Owns the panel and what it works with. Tests replace callbacks in links and values in hints
// after the panel was made and expect it to follow, so these members have to outlive it; they are
// declared above it for that reason.
class ClipboardPanelTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        start();
        // Installed before the services and the panel are built, as both are made over the shared
        // settings.
        AppSettings::setShared(settings.get());
        screens.add(QStringLiteral("main"), QRect(0, 0, 1440, 900));
        links.setInLiveResize = [this](bool on) { liveResizes << on; };
        panelServices.emplace();
        panel = std::make_unique<ClipboardPanel>(links, *defaults, panelServices->services(), PreviewPresenter::current());
        auto* content = new QWidget;
        (new QVBoxLayout(content))->addWidget(new QLineEdit(content));
        panel->setContent(content);
        panel->setGeometry(100, 100, 600, 400);
        panel->show();
        // Waits for the first exposure, because tests grab pixels and read the native window right
        // away. A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override
    {
        // Taken down against the order of SetUp: the panel goes before the services it was given,
        // and the shared settings are cleared once neither is left to read them.
        panel.reset();
        panelServices.reset();
        AppSettings::setShared(nullptr);
    }

    // Finds the handle by the side it stands for, not by its position among the children; null if
    // the panel has none for that side.
    PanelResizeHandle* handle(PanelResizeGeometry::Handle which)
    {
        for (auto* h : panel->findChildren<PanelResizeHandle*>()) {
            if (h->handle() == which)
                return h;
        }
        return nullptr;
    }

    // Drags a handle by delta, with modifiers held during the move.
    void drag(PanelResizeGeometry::Handle which, QPoint delta, Qt::KeyboardModifiers modifiers = {})
    {
        PanelResizeHandle* h = handle(which);
        // This leaves only the helper, not the calling test, so after a missing handle the test
        // goes on and its geometry checks fail as well.
        ASSERT_NE(h, nullptr);
        const QPoint start = h->rect().center();
        QTest::mousePress(h, Qt::LeftButton, {}, start);
        // Built by hand because QTest::mouseMove takes no modifiers. One move carries the whole
        // delta, and its global point is worked out before the panel changes under the pointer.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + delta), QPointF(h->mapToGlobal(start + delta)), Qt::NoButton,
            Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(h, &move);
        QTest::mouseRelease(h, Qt::LeftButton, {}, start + delta);
    }

    // Matches warnings that Qt's platform window base class writes when a plugin, such as the
    // offscreen one, lacks these functions.
    ExpectLog platformLimits{QStringLiteral("does not support (propagateSizeHints|raise|setting window opacity)")};
    FakeClock clock;
    FakeFrameClock frames;
    FakeScreens screens;
    FakeWindowHints hints;
    PanelLinks links;
    QList<bool> liveResizes;
    // Made in SetUp, over the settings installed there.
    std::optional<TestPanelServices> panelServices;
    std::unique_ptr<ClipboardPanel> panel;
};
} // namespace

TEST_F(ClipboardPanelTest, HandlesResizeFromTheirSideAndTheReleaseSavesAndSetsTheLocks)
{
    // The right handle moves only the right edge: the origin stays at 100,100 and the width
    // becomes 650. One drag reports exactly one start and one end of a live resize.
    drag(PanelResizeGeometry::Handle::Right, QPoint(50, 0));
    EXPECT_EQ(panel->geometry(), QRect(100, 100, 650, 400));
    EXPECT_EQ(liveResizes, (QList<bool>{true, false}));
    EXPECT_EQ(panel->memory().savedSize(), QSizeF(650, 400));
    EXPECT_EQ(panel->maximumSize(), QSize(650, 400)) << "the maximum follows the panel after a resize";

    drag(PanelResizeGeometry::Handle::Left, QPoint(40, 0), Qt::AltModifier); // about the centre, twice
    // With Alt both edges move by 40: the left one from 100 to 140, the right one from 750 to 710,
    // which leaves a width of 570. The next drag, without Alt, takes 300 off that and ends at 270.
    EXPECT_EQ(panel->geometry(), QRect(140, 100, 570, 400));

    // Narrower than 295: the compact lock, in the panel's state and stored.
    drag(PanelResizeGeometry::Handle::Left, QPoint(300, 0));
    EXPECT_EQ(panel->width(), 270);
    EXPECT_TRUE(panel->isLockedInCompact());
    EXPECT_FALSE(panel->controller().isLockedInTabMode());
    EXPECT_EQ(panel->controller().layoutLock(), PanelController::LayoutLock::compact);
    EXPECT_TRUE(panel->memory().compactLock());
}

TEST_F(ClipboardPanelTest, ShownWhereTheDisplayServerHasItElsewhereThePanelTakesThatPlaceAndResizesFromIt)
{
    // A window manager that framed the window as it mapped it reported the
    // frame's first place and never told of the move to the asked-for one.
    panel->hide();
    // Set while the panel is hidden, so that the show that follows meets a display server that
    // disagrees with the panel about its position.
    hints.serverPosition = QPoint(300, 200);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    EXPECT_TRUE(QTest::qWaitFor([this] { return panel->geometry().topLeft() == QPoint(300, 200); }, 2000))
        << "the panel stayed at " << panel->x() << ", " << panel->y();
    // The resize must start from the adopted place; an origin remembered from before would throw
    // the panel back to 100,100.
    drag(PanelResizeGeometry::Handle::Right, QPoint(50, 0));
    EXPECT_EQ(panel->geometry(), QRect(300, 200, 650, 400));
}

TEST_F(ClipboardPanelTest, APressDuringAHistoryChangeNeitherResizesNorEndsALiveResize)
{
    // The press is refused, so the move and the release that follow belong to no resize: no
    // callback fires, not even an end without a start, and no size is saved.
    links.isHistoryToggling = [] { return true; };
    drag(PanelResizeGeometry::Handle::Right, QPoint(50, 0));
    EXPECT_EQ(panel->geometry(), QRect(100, 100, 600, 400));
    EXPECT_TRUE(liveResizes.isEmpty());
    EXPECT_FALSE(panel->memory().savedSize());
}

TEST_F(ClipboardPanelTest, APressOrADragOnTheBackgroundLeavesTheWindowWhereItIs)
{
    // Only the search bar's drag area moves the window: a click on the
    // background that the window manager turned into a move would make the
    // window follow the pointer after the release.
    QWidget* background = panel->content();
    // 60 px below the centre, to get clear of the field. The check after it makes sure of this,
    // since a press on the field would prove nothing about the background.
    const QPoint at = background->rect().center() + QPoint(0, 60);
    ASSERT_EQ(panel->childAt(background->mapTo(panel.get(), at)), background) << "the press lands on no control";
    QTest::mousePress(background, Qt::LeftButton, {}, at);
    QTest::mouseMove(background, at + QPoint(40, 30));
    QTest::mouseRelease(background, Qt::LeftButton, {}, at + QPoint(40, 30));
    // Checked besides the geometry: a move handed to the window manager would show up only as a
    // request, because the fake leaves the window where it is.
    EXPECT_EQ(hints.moveRequests, 0);
    EXPECT_EQ(panel->geometry(), QRect(100, 100, 600, 400));
}

TEST_F(ClipboardPanelTest, TextSizeKeysAreSwallowedWithinTheirLimitsAndTabNavigates)
{
    // Keyboard focus goes only to a widget in an active window, so without this the key clicks
    // would not test the panel's real focus path.
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    QLineEdit* field = panel->findSearchField();
    field->setFocus();
    settings->setFontSize(15);
    QTest::keyClick(field, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(settings->fontSize(), 16);
    QTest::keyClick(field, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    // The first key took the size from 15 to 16, the largest. The second changes nothing but must
    // still be consumed, or a plus sign could end up in the search field.
    EXPECT_EQ(settings->fontSize(), 16) << "the limit holds";
    EXPECT_TRUE(field->text().isEmpty()) << "swallowed, not typed";
    QTest::keyClick(field, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(settings->fontSize(), 13);

    // Created after the text size keys, so the list holds just what Shift+Tab posts.
    NotificationRecorder notes;
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(notes.names(), QStringList{NotificationName::tabNavigateBackward});
}

TEST_F(ClipboardPanelTest, ColumnCountGrowsThePanelOnceAndTooManyColumnsLockTabs)
{
    panel->setGeometry(900, 100, 500, 400);
    // Raises the maximum to the screen's size so that it cannot hold back the growth checked next.
    panel->setMaximumSize(1440, 900);
    panel->updateColumnCount(4);
    // Four columns of 160 px need 640. From x = 900 the panel would end at 1540, 100 px past the
    // 1440 px screen, so it also moves left to 800. Asking for the same count again must not grow
    // or shift it.
    EXPECT_EQ(panel->geometry(), QRect(800, 100, 640, 400));
    panel->updateColumnCount(4);
    EXPECT_EQ(panel->geometry(), QRect(800, 100, 640, 400));
    // Ten columns would need 1600 px, more than the screen is wide. The panel switches to tabs
    // instead and keeps its geometry.
    panel->updateColumnCount(10);
    EXPECT_TRUE(panel->isLockedInTabMode());
    EXPECT_TRUE(panel->memory().tabModeLock());
    EXPECT_EQ(panel->geometry(), QRect(800, 100, 640, 400));
}

TEST_F(ClipboardPanelTest, AResizeAfterTheTabsGrewInANarrowPanelKeepsTabsWhileTheColumnsWouldBeTooNarrow)
{
    // Tabs at 600 px; two kinds left narrow the panel, five kinds again do
    // not widen it. Widened by hand to 685 px, five columns would be 137 px
    // wide: the panel stays in tabs.
    panel->lockInTabMode(3);
    ASSERT_TRUE(panel->isLockedInTabMode());
    panel->lockInTabMode(2);
    ASSERT_EQ(panel->width(), 360);
    EXPECT_FALSE(panel->lockInTabMode(5)) << "360 px is narrow enough for tabs already";
    // Pulling the left handle to the left widens the panel: 360 + 325 = 685. The release then
    // decides again between tabs and columns.
    drag(PanelResizeGeometry::Handle::Left, QPoint(-325, 0));
    ASSERT_EQ(panel->width(), 685);
    EXPECT_TRUE(panel->isLockedInTabMode());
    // The count of five comes from the last lockInTabMode call. It is kept although that call
    // returned false and left the width alone; the decision on release needs it.
    EXPECT_EQ(panel->currentColumnCount(), 5);

    drag(PanelResizeGeometry::Handle::Left, QPoint(-115, 0)); // 800 px: room for five columns of 160
    EXPECT_FALSE(panel->isLockedInTabMode());
}

TEST_F(ClipboardPanelTest, TheCompactHintShowsOnlyAfterAResizeIntoTheCompactFormAndFadesAfterThreeSeconds)
{
    using namespace std::chrono_literals;
    panel->updateCornerRadius(true); // opened compact: no hint
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isCompactHintShown());
    panel->updateCornerRadius(false);

    // The hint depends on a live resize being under way, so the start is reported by hand and the
    // end only at the bottom of the test.
    panel->liveResizeWillStart();
    panel->updateCornerRadius(true);
    EXPECT_EQ(panel->cornerRadius(), ClipboardPanel::compactCornerRadius);
    QCoreApplication::processEvents(); // shown one turn later
    ASSERT_TRUE(panel->isCompactHintShown());
    // Two fakes share the work: the clock drives the three seconds of waiting and the frame clock
    // drives the fade. Running frames 1 ms before the deadline shows that no fade has begun early.
    clock.advance(2999ms);
    frames.run(500ms);
    EXPECT_TRUE(panel->isCompactHintShown());
    clock.advance(1ms);
    frames.run(500ms); // 0.35 s fade
    EXPECT_FALSE(panel->isCompactHintShown());

    // Leaving and entering the compact form again within the same live resize brings the hint
    // back. The way out below runs neither the clock nor frames, so the hint cannot be fading
    // there.
    panel->updateCornerRadius(false);
    panel->updateCornerRadius(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel->isCompactHintShown());
    panel->updateCornerRadius(false); // back to the regular form: gone at once
    EXPECT_FALSE(panel->isCompactHintShown());
    panel->liveResizeDidEnd();
}

TEST_F(ClipboardPanelTest, ScrollBarsLieOverTheRowsAndShowOnlyWhileTheyScroll)
{
    using namespace std::chrono_literals;
    // A column taller than the panel, added to the shown panel like one the
    // staging builds late.
    auto* column = new QScrollArea;
    auto* rows = new QWidget;
    rows->setMinimumHeight(2000);
    // The scroll area takes ownership of the rows, and the layout below makes the column a child
    // of the content, so nothing here is deleted by hand.
    column->setWidget(rows);
    column->setWidgetResizable(true);
    panel->content()->layout()->addWidget(column);
    QCoreApplication::processEvents();
    ThinScroller* scroller = ThinScroller::of(*column);
    ASSERT_NE(scroller, nullptr) << "a column shown in the panel gets its thin scroller at once";
    // Remembered as the reference for the later checks: a bar that took space when it appeared
    // would make the rows wrap and lay out anew during scrolling.
    const int rowsWidth = column->viewport()->width();
    EXPECT_EQ(rowsWidth, column->contentsRect().width()) << "the bar takes no width from the rows";

    // A show: hidden, also when the column scrolls back to its top meanwhile,
    // and the rows keep their width when the suppression ends.
    panel->suppressScrollers();
    // A scroll during the suppression must neither show the bar now nor be made up for when the
    // suppression ends.
    column->verticalScrollBar()->setValue(50);
    EXPECT_EQ(scroller->layerOpacity(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scroller->isSuppressed(); }));
    EXPECT_EQ(scroller->layerOpacity(), 0) << "nothing scrolled since";
    EXPECT_EQ(column->viewport()->width(), rowsWidth);

    // Scrolling shows it over the rows' right edge; it goes once scrolling stopped.
    column->verticalScrollBar()->setValue(300);
    // Read without running the event loop: the bar appears at full opacity in the same call that
    // scrolls, with no fade in.
    EXPECT_EQ(scroller->layerOpacity(), 1);
    EXPECT_EQ(scroller->value(), 300);
    EXPECT_EQ(scroller->geometry().right(), column->viewport()->geometry().right());
    EXPECT_EQ(scroller->width(), ThinScroller::thickness);
    EXPECT_EQ(column->viewport()->width(), rowsWidth);
    // One millisecond short of the linger time the bar is still fully opaque. The last millisecond
    // starts the fade, which takes some turns of the loop and is therefore waited for.
    clock.advance(ThinScroller::lingerAfterScroll - 1ms);
    EXPECT_EQ(scroller->layerOpacity(), 1);
    clock.advance(1ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroller->layerOpacity() == 0; })) << "faded out";

    // Dragging the thumb scrolls the column.
    scroller->setValue(700);
    EXPECT_EQ(column->verticalScrollBar()->value(), 700);

    // Applying the scrollers again to the same content must find the existing one; a second bar
    // would lie on top of the first.
    panel->applyThinScrollers(panel->content());
    EXPECT_EQ(column->findChildren<ThinScroller*>().size(), 1) << "given once";
}

TEST(CompactHintWindow, StraddlesThePanelsBottomEdgeInsideTheScreen)
{
    const QSizeF hint(200, 30);
    // Centred on the panel: 100 + 150 - 100 = 150. The panel's bottom edge is at 500 and the hint
    // starts at 483, so 17 of its 30 px lie above the edge and 13 below.
    EXPECT_EQ(CompactHintWindow::origin(hint, QRectF(100, 100, 300, 400), QRectF(0, 0, 1440, 900)), QPointF(150, 483));
    // Unclamped this would be -50, 883. The left edge is held at 0 and the top at 900 - 30 = 870.
    // Without a screen, as in the next line, nothing is clamped.
    EXPECT_EQ(CompactHintWindow::origin(hint, QRectF(-50, 700, 200, 200), QRectF(0, 0, 1440, 900)), QPointF(0, 870));
    EXPECT_EQ(CompactHintWindow::origin(hint, QRectF(-50, 700, 200, 200), std::nullopt), QPointF(-50, 883));
}

TEST_F(ClipboardPanelTest, GlassIsSeeThroughWithACompositorAndPaintedLighterWithItsEdgeWithout)
{
    // A point of the background below the content's field, and one on the rim.
    const QPoint pane(300, 300);
    const QPoint rim(300, 2);
    // Without a compositor nothing behind the window can show through, so the glass has to be
    // painted opaque; the alpha of 255 below checks that.
    hints.compositing = false;
    panel->rebuildBackground(false);
    const QImage material = panel->grab().toImage();
    panel->rebuildBackground(true); // the switch shows at once, on the panel shown
    const QImage painted = panel->grab().toImage();
    EXPECT_EQ(qAlpha(painted.pixel(pane)), 255);
    EXPECT_GT(qGray(painted.pixel(pane)), qGray(material.pixel(pane)));
    EXPECT_GT(qGray(painted.pixel(rim)), qGray(painted.pixel(pane)));

    hints.compositing = true;
    panel->update();
    const QImage translucent = panel->grab().toImage();
    EXPECT_LT(qAlpha(translucent.pixel(pane)), 230);
    EXPECT_GT(qAlpha(translucent.pixel(pane)), 0);
    // The material picture was taken without a compositor, so this compares an opaque background
    // with see-through glass.
    EXPECT_GT(qAlpha(material.pixel(pane)), qAlpha(translucent.pixel(pane)));
}

TEST_F(ClipboardPanelTest, AccessibilityClientsSeeTheContentOnlyForAScreenReaderOrWhenTheUserSetTheKey)
{
    // The interface is fetched once and asked again after each change, so its answers have to
    // follow the setting and the callback and not be fixed when it is created.
    QAccessibleInterface* content = QAccessible::queryAccessibleInterface(panel->content());
    ASSERT_NE(content, nullptr);
    // In screen coordinates, which QAccessibleInterface::childAt expects.
    const QPoint field = panel->findSearchField()->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(content->childCount(), 0);
    EXPECT_EQ(content->childAt(field.x(), field.y()), nullptr);
    EXPECT_TRUE(content->state().invisible);

    defaults->setValue(QStringLiteral("exposeAccessibilityTree"), true);
    EXPECT_EQ(content->childCount(), 1);
    ASSERT_NE(content->childAt(field.x(), field.y()), nullptr);
    EXPECT_EQ(content->childAt(field.x(), field.y())->role(), QAccessible::EditableText);

    defaults->setValue(QStringLiteral("exposeAccessibilityTree"), false);
    EXPECT_EQ(content->childCount(), 0);
    // The setting is off again, so the screen reader alone has to be enough to expose the content.
    links.isScreenReaderRunning = [] { return true; };
    EXPECT_EQ(content->childCount(), 1);
    EXPECT_FALSE(content->state().invisible);
}

TEST_F(ClipboardPanelTest, WithoutACompositorTheRoundedOutlineGoesToTheDisplayAsOneShapeAndRepaintsStayRectangles)
{
    // The shape is a picture whose alpha says what belongs to the window; from half coverage on, a
    // pixel counts as inside.
    const auto inside = [&](QPoint pixel) { return qAlpha(hints.shape.pixel(pixel)) >= 128; };
    hints.compositing = false;
    panel->resize(640, 420);
    ASSERT_FALSE(hints.shape.isNull());
    EXPECT_EQ(hints.shape.size(), (QSizeF(640, 420) * panel->devicePixelRatioF()).toSize());
    EXPECT_TRUE(panel->mask().isEmpty()) << "no widget mask to cut every repaint into scanlines";
    EXPECT_FALSE(inside({0, 0}));
    // The 28 px corner has its centre at 28,28. From there 5,5 is about 32.5 px away, which is
    // outside. With the 12 px corner the distance from 12,12 is about 9.9 px, so the same pixel is
    // inside.
    EXPECT_FALSE(inside({5, 5})) << "outside the 28 px corner";
    EXPECT_TRUE(inside({28, 28}));
    EXPECT_TRUE(inside({320, 0})) << "the straight edges are not cut";
    EXPECT_TRUE(inside({0, 210}));
    EXPECT_FALSE(inside({639, 419}));

    const int requests = hints.shapeRequests;
    panel->updateCornerRadius(true);
    EXPECT_TRUE(inside({5, 5})) << "inside the compact 12 px corner";

    hints.compositing = true;
    panel->resize(600, 400);
    // One request for the new corner radius and one for the resize that gives the whole window
    // back. A count above that would mean needless work for the display server.
    EXPECT_EQ(hints.shapeRequests, requests + 2);
    EXPECT_TRUE(hints.shape.isNull()) << "a compositor draws the corners: the whole window is given back";
}

TEST_F(ClipboardPanelTest, ACompositorThatStartsOrStopsReshapesAndRepaintsTheShownPanel)
{
    hints.compositing = true;
    panel->resize(640, 420);
    ASSERT_TRUE(hints.shape.isNull());
    PaintCounter paints;
    panel->installEventFilter(&paints);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(); // the resize's own repaint
    // Starts from zero after the resize has been painted, so a later count can only come from the
    // compositor change.
    paints.count = 0;

    hints.compositing = false; // the compositor stopped
    // Changing the fake's flag tells nobody; the panel learns of it through this signal. The shape
    // is checked before the event loop runs again, the repaint only after waiting.
    emit hints.compositingChanged();
    EXPECT_FALSE(hints.shape.isNull()) << "the corners are cut at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 2000)) << "and the painted background drawn";

    paints.count = 0;
    hints.compositing = true;
    emit hints.compositingChanged();
    EXPECT_TRUE(hints.shape.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 2000));
}

TEST_F(ClipboardPanelTest, TheWindowHasAnAlphaChannelOnlyWhileACompositorRunsAndChangesItWhileHidden)
{
    // The alpha the native window was made with (the offscreen platform reports no actual format).
    const auto hasAlpha = [&] { return panel->windowHandle() && panel->windowHandle()->requestedFormat().hasAlpha(); };
    const QPoint pane(300, 300);
    // Turns null when the native window is destroyed. That is how the test sees a replacement,
    // since a window's alpha channel is settled when it is created.
    QPointer<QWindow> native = panel->windowHandle();
    ASSERT_TRUE(hasAlpha()) << "made while a compositor runs";

    // The compositor stops while the panel is hidden: a new native window, opaque and cut.
    panel->hide();
    hints.compositing = false;
    emit hints.compositingChanged();
    EXPECT_TRUE(native.isNull());
    EXPECT_FALSE(hasAlpha());
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    EXPECT_FALSE(hints.shape.isNull()) << "the new window gets the cut corners";
    EXPECT_EQ(qAlpha(panel->grab().toImage().pixel(pane)), 255);

    // One that starts while the panel shows waits for the hide; until then the
    // opaque window keeps its painted glass and its cut corners.
    native = panel->windowHandle();
    hints.compositing = true;
    emit hints.compositingChanged();
    EXPECT_FALSE(native.isNull());
    EXPECT_FALSE(hints.shape.isNull());
    EXPECT_EQ(qAlpha(panel->grab().toImage().pixel(pane)), 255);
    panel->hide();
    // The replacement may come some turns after the hide, hence the wait for both: the old window
    // destroyed and a new one with alpha in its place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return native.isNull() && hasAlpha(); }, 2000));
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    EXPECT_TRUE(hints.shape.isNull());
    EXPECT_LT(qAlpha(panel->grab().toImage().pixel(pane)), 230) << "see-through glass again";
}

TEST(PanelBackgroundPicture, IsTheBackgroundDrawnDirectlyAndFollowsItsFormSizeColoursAndScale)
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    light.setColor(QPalette::WindowText, QColor(20, 20, 20));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 44));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    using Form = PanelBackground::Form;
    struct Case {
        Form form;
        const QPalette* palette;
        QSize size;
        qreal radius;
        qreal dpr;
    };
    // Each step differs from the one before in a single value: colours, form, form, colours,
    // width, radius, scale. If the picture overlooked one of them, it would return the previous
    // step's image and fail right there.
    const Case steps[] = {
        {Form::material, &light, {400, 260}, 28, 1},
        {Form::material, &dark, {400, 260}, 28, 1},
        {Form::paintedGlass, &dark, {400, 260}, 28, 1},
        {Form::translucentGlass, &dark, {400, 260}, 28, 1},
        {Form::translucentGlass, &light, {400, 260}, 28, 1},
        {Form::translucentGlass, &light, {420, 260}, 28, 1},
        {Form::translucentGlass, &light, {420, 260}, 12, 1},
        {Form::translucentGlass, &light, {420, 260}, 12, 2},
    };
    // One picture through every step: each change paints it anew.
    PanelBackgroundPicture picture;
    for (const Case& step : steps) {
        SCOPED_TRACE(
            testing::Message() << int(step.form) << " " << step.size.width() << " " << step.radius << " " << step.dpr);
        const PanelBackground background{step.form};
        // The buffer is in device pixels while painting stays in logical ones: at scale 2 a size
        // of 420 x 260 needs 840 x 520 pixels.
        QImage direct((QSizeF(step.size) * step.dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        direct.setDevicePixelRatio(step.dpr);
        direct.fill(Qt::transparent);
        QPainter painter(&direct);
        background.paint(painter, QRectF(QPointF(0, 0), QSizeF(step.size)), step.radius, *step.palette);
        // Ends the painting before the image is compared, so that no painter is still active on
        // it.
        painter.end();
        EXPECT_EQ(picture.picture(background, step.size, step.radius, *step.palette, step.dpr), direct);
    }
}

TEST_F(ClipboardPanelTest, AHiddenPanelLetsGoOfItsPixelsAndTheNextShowPaintsThemWhole)
{
    // Both stores of pixels have to be there: the cached background picture and the window's
    // backing store at the panel's full size.
    const auto painted = [this] {
        return !panel->backgroundPicture().isEmpty() && panel->backingStore()->size() == panel->size();
    };
    ASSERT_TRUE(QTest::qWaitFor(painted));
    panel->releasePixels();
    EXPECT_TRUE(painted()) << "a shown panel keeps its pixels";
    panel->hide();
    panel->releasePixels();
    EXPECT_TRUE(panel->backgroundPicture().isEmpty());
    // The store is shrunk to one pixel rather than removed, so the check for the panel's size
    // above fails until the next show has painted.
    EXPECT_EQ(panel->backingStore()->size(), QSize(1, 1));

    // Nothing of the buffer before is left to copy from: the whole window is painted.
    RepaintedRegion repainted;
    // Installed before the show, otherwise the first paint would be missed and the region would
    // come out too small.
    panel->installEventFilter(&repainted);
    panel->show();
    ASSERT_TRUE(QTest::qWaitFor(painted));
    EXPECT_EQ(repainted.region, QRegion(panel->rect()));
}

TEST_F(ClipboardPanelTest, DrawingAheadPaintsTheContentAndKeepsNoneOfTheWindowsPixels)
{
    // Drawing ahead is tried on a hidden panel: the content has to get real paint events although
    // the window stays invisible.
    panel->hide();
    PaintCounter contentPaints;
    QWidget* field = panel->findSearchField();
    ASSERT_NE(field, nullptr);
    field->installEventFilter(&contentPaints);
    panel->drawAhead();
    EXPECT_GT(contentPaints.count, 0) << "the rows make their pictures";
    EXPECT_FALSE(panel->isVisible());
    // The window's own pixels are let go again afterwards; what remains of the work is what the
    // content keeps for itself.
    EXPECT_TRUE(panel->backgroundPicture().isEmpty());
    EXPECT_EQ(panel->backingStore()->size(), QSize(1, 1));
}

TEST_F(ClipboardPanelTest, EveryPartOfADamagedRegionGetsItsBackgroundAndNothingElseIsPainted)
{
    hints.compositing = true;
    panel->content()->hide();
    // Two rectangles set apart, so that their bounding box from 20,180 to 420,350 also covers
    // undamaged ground. Painting the box instead of the region would show at 200,320, for example.
    const QRegion damaged = QRegion(20, 300, 60, 50) + QRegion(300, 180, 120, 160);
    QImage rendered(panel->size(), QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    // QWidget::render puts the region's top left corner at the given offset. Passing that same
    // corner keeps the panel's coordinates, so pixels can be compared one to one. The flags leave
    // out the children.
    panel->render(&rendered, damaged.boundingRect().topLeft(), damaged, QWidget::DrawWindowBackground);

    QImage whole(panel->size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    panel->backgroundFor(true).paint(painter, QRectF(panel->rect()), panel->cornerRadius(), panel->palette());
    painter.end();
    int outside = 0;
    int wrong = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            if (damaged.contains(QPoint(x, y)))
                wrong += rendered.pixel(x, y) != whole.pixel(x, y);
            else
                outside += rendered.pixel(x, y) != 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outside, 0);
    // Guards the counts above: two blank images would also agree everywhere. The point lies within
    // the second rectangle.
    EXPECT_NE(rendered.pixel(350, 250), 0u) << "the background shows where it was damaged";
}

TEST_F(ClipboardPanelTest, TheResizeHandlesAlongTheEdgePaintNothingAndTakeNoPartInARepaint)
{
    PaintCounter window;
    PaintCounter handles;
    panel->installEventFilter(&window);
    // Each handle gets the same counter, so a paint of any of them is enough to fail the check.
    for (PanelResizeHandle* each : panel->findChildren<PanelResizeHandle*>())
        each->installEventFilter(&handles);
    panel->update();
    // Waiting for the panel's own paint proves that a repaint took place; without it a handle
    // count of zero would say nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.count > 0; }));
    EXPECT_EQ(handles.count, 0);
    drag(PanelResizeGeometry::Handle::Bottom, QPoint(0, 30));
    EXPECT_EQ(panel->height(), 430) << "they still resize the panel";
}
