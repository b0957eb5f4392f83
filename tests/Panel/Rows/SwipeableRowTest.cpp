/*
 * Checks the swipeable row from its button sizes up to real rows in a column. Scroll steps go to
 * the shared swipe tracker, which works out an offset for the active row; the row then shows that
 * offset, uncovers its buttons and decides at the end of the gesture whether to open. Two fake
 * clocks drive what follows: the frame clock moves animations, the plain clock runs delays such as
 * the one before a button's action. A row has to be hovered before a swipe can reach it, because
 * hovering makes it active and measures its buttons.
 */
#include "RowFixture.h"

#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Panel/State/PanelServices.h"
#include "Panel/Rows/InstalledPreviewWindow.h"
#include "Panel/Columns/CategoryColumn.h"
#include "Panel/Columns/ColumnLayoutMemo.h"
#include "Panel/Columns/RowViewFactory.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/Rows/AnimatedValue.h"
#include "Panel/Rows/SwipeActionButtons.h"
#include "Panel/Rows/SwipeActionMetrics.h"
#include "Panel/Rows/SwipeActiveFlag.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/Rows/SwipeableRow.h"
#include "Platform/Desktop/PowerSource.h"
#include "support/FakeClock.h"
#include "support/FakeFrameClock.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace std::chrono_literals;
using Phase = SwipeScrollEvent::Phase;

// ---- Button sizes and reveal -------------------------------------------------

TEST(SwipeActionMetrics, EachButtonGrowsOverItsOwnPartOfTheReveal)
{
    struct Case {
        bool showPin;
        qreal progress;
        qreal pin;
        qreal remove;
    };
    // With both buttons shown, the numbers fit delete growing from 0.4 to 1 and pin from 0.8 to 1
    // of the progress: at 0.9 delete is at 0.5/0.6 = 5/6 and pin at 0.1/0.2 = 0.5. Without pin,
    // delete grows from 0 to 0.6, so 0.3 gives 0.5. Progress below 0 or above 1 is held at the
    // ends.
    const Case cases[] = {
        {true, 0, 0, 0},
        {true, 0.4, 0, 0},
        {true, 0.7, 0, 0.5},
        {true, 0.9, 0.5, 5.0 / 6},
        {true, 1, 1, 1},
        {true, 1.7, 1, 1},
        {true, -0.3, 0, 0},
        {false, 0.3, 0, 0.5},
        {false, 0.6, 0, 1},
        {false, 0.95, 0, 1},
        {false, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const auto m = SwipeActionMetrics::of(13, false, c.showPin, c.progress);
        EXPECT_NEAR(m.pinReveal, c.pin, 1e-9) << "pin shown " << c.showPin << " at " << c.progress;
        EXPECT_NEAR(m.deleteReveal, c.remove, 1e-9) << "pin shown " << c.showPin << " at " << c.progress;
    }
}

TEST(SwipeActionMetrics, SizesFollowTheTextSizeBelowThirteen)
{
    struct Case {
        qreal fontSize;
        bool compact;
        qreal diameter;
        qreal symbol;
        qreal spacing;
    };
    // From 13 down, a circle loses one point for each point of text size, so 28 becomes 25 at size
    // 10; larger text does not make it grow. The symbol is 3/7 of a regular circle and half of a
    // compact one, as in 21 / 2 = 10.5. The spacing shrinks more slowly at the end: 4, 3 and 2 at
    // sizes 13, 12 and 10.
    const Case cases[] = {
        {13, false, 28, 12, 4},
        {13, true, 24, 12, 4},
        {16, false, 28, 12, 4},
        {10, false, 25, 25.0 * 3 / 7, 2},
        {10, true, 21, 10.5, 2},
        {12, false, 27, 27.0 * 3 / 7, 3},
    };
    for (const Case& c : cases) {
        const auto m = SwipeActionMetrics::of(c.fontSize, c.compact, true, 1);
        EXPECT_DOUBLE_EQ(m.circleDiameter, c.diameter) << c.fontSize << (c.compact ? " compact" : "");
        EXPECT_DOUBLE_EQ(m.symbolPointSize, c.symbol) << c.fontSize << (c.compact ? " compact" : "");
        EXPECT_DOUBLE_EQ(m.captionSpacing, c.spacing) << c.fontSize;
        EXPECT_EQ(m.showsCaptions, !c.compact);
    }
    // The symbol and caption name what a click will do, not the present state: a pinned item
    // offers to unpin.
    EXPECT_EQ(SwipeActionMetrics::pinSymbol(true), QStringLiteral("pin.slash.fill"));
    EXPECT_EQ(SwipeActionMetrics::pinCaption(true), QStringLiteral("Unpin"));
    EXPECT_EQ(SwipeActionMetrics::pinSymbol(false), QStringLiteral("pin.fill"));
    EXPECT_EQ(SwipeActionMetrics::pinCaption(false), QStringLiteral("Pin"));
}

// ---- Animation ---------------------------------------------------------------

TEST(AnimatedValue, EaseOutArrivesOnTimeAndASpringCarriesItsSpeed)
{
    // Time is handed in with every call instead of being read from a clock, so a value can be
    // asked for at any moment after its target was set.
    AnimatedValue eased(0);
    eased.setTarget(-100, SwipeAnimation::easeOut(200ms), 10s);
    EXPECT_DOUBLE_EQ(eased.valueAt(10s), 0);
    const qreal half = eased.valueAt(10100ms);
    EXPECT_LT(half, -50) << "an ease-out covers more than half the way in the first half";
    EXPECT_GT(half, -100);
    EXPECT_NEAR(eased.valueAt(10200ms), -100, 1e-3);
    EXPECT_DOUBLE_EQ(eased.valueAt(10210ms), -100);
    EXPECT_FALSE(eased.isMovingAt(10210ms));
    // The same target again leaves the running animation alone.
    AnimatedValue again(0);
    again.setTarget(-100, SwipeAnimation::easeOut(200ms), 10s);
    // If the repeated target were taken up, the immediate animation would put the value at -100 at
    // once. A row that sets its target again while it moves therefore does not cut its own
    // animation short.
    again.setTarget(-100, SwipeAnimation::immediate(), 10050ms);
    EXPECT_GT(again.valueAt(10050ms), -100);

    AnimatedValue spring(-40);
    spring.setTarget(-100, SwipeAnimation::spring(500ms, 0.65), 0s);
    qreal furthest = 0;
    // The overshoot falls between start and rest, so the second is sampled every 10 ms and the
    // lowest value kept.
    for (double t = 0; t < 1; t += 0.01)
        furthest = std::min(furthest, spring.valueAt(FrameClock::Seconds(t)));
    EXPECT_LT(furthest, -100) << "a spring damped at 0.65 swings past its target";
    EXPECT_NEAR(spring.valueAt(3s), -100, AnimatedValue::restingSwing);
    EXPECT_FALSE(spring.isMovingAt(4s));

    // Caught mid-flight, a new target does not make the value jump.
    AnimatedValue caught(0);
    caught.setTarget(-100, SwipeAnimation::spring(300ms, 0.8), 0s);
    const qreal before = caught.valueAt(50ms);
    caught.setTarget(0, SwipeAnimation::spring(300ms, 0.8), 50ms);
    EXPECT_NEAR(caught.valueAt(50ms), before, 1e-6);
    // At 50 ms the value is still heading for -100. The new spring takes over that speed as well
    // as the position, so 10 ms later the value is lower still before it turns back to 0.
    EXPECT_LT(caught.valueAt(60ms), before) << "it keeps moving the way it went for a moment";
}

// ---- The swipeable row -------------------------------------------------------

namespace {

// A content of fixed height that counts clicks.
class ContentStub : public QWidget {
public:
    QSize sizeHint() const override { return {300, 40}; }
    int clicks = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++clicks; }
};

// A content measured for the width it is given; notes every width asked for.
class MeasuredContent : public QWidget {
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Noted from a const method, which is why the list is mutable.
        widths.push_back(width);
        return 40;
    }
    // Asking for the size hint also measures, at 300, and so leaves a 300 in the list. A row that
    // used the hint instead of its own width would be found out by that entry.
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }
    mutable std::vector<int> widths;
};

SwipeScrollEvent began()
{
    return {Phase::began, Phase::none, 0, 0};
}
SwipeScrollEvent moved(qreal dx, qreal dy = 0)
{
    return {Phase::changed, Phase::none, dx, dy};
}
SwipeScrollEvent ended()
{
    return {Phase::ended, Phase::none, 0, 0};
}

// Puts the machine on battery power for its lifetime.
struct OnBattery {
    OnBattery() { PowerSourceMonitor::shared().updatePowerSource(QString::fromLatin1(PowerSource::batteryPower)); }
    // The monitor is shared by all rows, so leaving it on battery would switch off the animations
    // that later tests look at.
    ~OnBattery() { PowerSourceMonitor::shared().updatePowerSource(QString::fromLatin1(PowerSource::acPower)); }
};

} // namespace

class SwipeableRowTest : public RowFixture {
protected:
    struct Made {
        std::unique_ptr<SwipeableRow> row;
        ContentStub* content;
        // The pairs of open and swiping as the row reported them, oldest first. Closing after a
        // button click counts as swiping too.
        std::vector<std::pair<bool, bool>> flags;
        int pins = 0;
        int deletes = 0;
    };

    // Builds a shown row 300 wide whose reports and actions are counted. The callbacks hold the
    // address of the Made, so it lives on the heap and must not be moved out of its pointer. The
    // id and both actions are set here, over whatever the options passed in had for them.
    std::unique_ptr<Made> make(const QString& id, SwipeableRow::Options options = {})
    {
        auto made = std::make_unique<Made>();
        made->content = new ContentStub;
        options.itemId = id;
        options.onPin = [m = made.get()] { ++m->pins; };
        options.onDelete = [m = made.get()] { ++m->deletes; };
        made->row = std::make_unique<SwipeableRow>(rows.services, std::move(options), made->content);
        QObject::connect(made->row.get(), &SwipeableRow::swipeFlagsChanged,
            [m = made.get()](bool open, bool swiping) { m->flags.emplace_back(open, swiping); });
        made->row->resize(300, made->row->heightForWidth(300));
        made->row->show();
        return made;
    }

    // Pulls the active row by travel points and keeps the fingers down.
    void pull(qreal travel)
    {
        manager.handleScrollEvent(began());
        manager.handleScrollEvent(moved(travel));
    }
    // The ended step makes the active row decide, while its offset is still known, whether it
    // opens or springs back.
    void release() { manager.handleScrollEvent(ended()); }
    // Lets every animation and delay run out.
    void settle()
    {
        // The two clocks are separate: running frames moves animations but lets no delay expire,
        // so both have to be run.
        frames.run(3s);
        clock.advance(1s);
    }
    Made& opened(Made& made)
    {
        // The hover comes first because the strip has no width before it. Pulling by exactly that
        // width stays within the limit and is well past the quarter needed to open. The row is
        // still hovered when it is returned.
        made.row->setIsHovered(true);
        pull(made.row->actionsWidth());
        release();
        settle();
        return made;
    }

    // Both clocks are declared before the row state, so they exist before it is built and are
    // still there when it is destroyed.
    FakeClock clock;
    FakeFrameClock frames;
    PanelRowState rows;
    SwipeStateManager& manager = rows.swipes;
};

// The strip exists only for a row that needs it. Hovering a row creates and measures it, hands the
// width to the tracker as the limit of the pull and registers the callback for the end of a
// gesture; losing the active place takes the strip away again.
TEST_F(SwipeableRowTest, AnIdleRowHoldsNoButtonsAndTheHoveredRowTakesItsButtonsWidth)
{
    auto made = make(QStringLiteral("a"));
    SwipeableRow& row = *made->row;
    EXPECT_FALSE(row.isEngaged());
    EXPECT_EQ(row.actionButtons(), nullptr);
    EXPECT_EQ(row.displayedOffset(), 0);
    // The content is 40 high with a padding of 3 above and below, hence a row height of 46.
    EXPECT_EQ(made->content->geometry(), QRect(0, 3, 300, 40));
    EXPECT_EQ(row.heightForWidth(300), 46);
    EXPECT_TRUE(made->flags.empty());

    row.setIsHovered(true);
    ASSERT_TRUE(row.isActive());
    ASSERT_NE(row.actionButtons(), nullptr);
    EXPECT_GT(row.actionsWidth(), 0);
    EXPECT_EQ(row.actionsWidth(), row.actionButtons()->sizeHint().width());
    EXPECT_EQ(manager.maxOffset(), row.actionsWidth());
    EXPECT_TRUE(manager.hasGestureEndedCallback());
    // QRect::right() is the last column inside the rectangle, one less than its left edge plus its
    // width.
    EXPECT_EQ(row.actionButtons()->geometry().right(), row.width() - 1) << "the strip sits at the trailing edge";

    // Without the pin action the strip is narrower.
    const qreal both = row.actionsWidth();
    auto lone = make(QStringLiteral("b"), {.showPinAction = false});
    lone->row->setIsHovered(true);
    EXPECT_LT(lone->row->actionsWidth(), both);
    EXPECT_TRUE(lone->row->actionButtons()->buttonRect(SwipeActionButtons::Button::pin).isEmpty());
    EXPECT_FALSE(row.isActive()) << "one active row at a time";
    EXPECT_EQ(row.actionButtons(), nullptr);
    EXPECT_EQ(row.actionsWidth(), 0) << "measured again the next time the strip shows";
}

// Being created as hovered does not make a row active, and telling it the same again is no change.
// It takes a false and then a true, so a list that is rebuilt under a resting pointer does not
// activate a row by itself.
TEST_F(SwipeableRowTest, ARowMadeUnderThePointerWaitsForTheNextHoverChange)
{
    auto made = make(QStringLiteral("a"), {.isHovered = true});
    made->row->setIsHovered(true);
    EXPECT_FALSE(made->row->isActive());
    made->row->setIsHovered(false);
    made->row->setIsHovered(true);
    EXPECT_TRUE(made->row->isActive());
}

TEST_F(SwipeableRowTest, ThePaddingIsThreeAndTwoAndAHalfWhenCompact)
{
    auto regular = make(QStringLiteral("a"));
    auto compact = make(QStringLiteral("b"), {.compact = true});
    EXPECT_EQ(regular->row->heightForWidth(300) - 40, 6);
    EXPECT_EQ(compact->row->heightForWidth(300) - 40, 5);
    // Two and a half points above and below add 5 to the height. The top edge lands on the whole
    // point 2, which leaves 3 below.
    EXPECT_EQ(compact->content->geometry().top(), 2);
}

TEST_F(SwipeableRowTest, TheContentFollowsTheFingersAndUncoversTheButtons)
{
    auto made = make(QStringLiteral("a"));
    SwipeableRow& row = *made->row;
    row.setIsHovered(true);
    const qreal width = row.actionsWidth();
    pull(width / 2);
    EXPECT_EQ(row.displayedOffset(), -width / 2) << "no animation while the fingers move";
    EXPECT_EQ(made->content->x(), qRound(-width / 2));
    EXPECT_DOUBLE_EQ(row.actionButtons()->revealProgress(), 0.5);
    EXPECT_EQ(made->flags.back(), std::make_pair(false, true));
    // The pull is now one and a half widths. With a strip of 100 that is 50 beyond the limit, of
    // which 15 percent count, so the row stands at -107.5 while the progress stays at 1.
    manager.handleScrollEvent(moved(width));
    EXPECT_DOUBLE_EQ(row.revealProgress(), 1) << "progress stops at 1 when pulled beyond the strip";
    EXPECT_LT(row.rowOffset(), -width);
    release();
    settle();
}

TEST_F(SwipeableRowTest, ReleasingBeyondAQuarterOpensAtExactlyTheButtonsWidth)
{
    struct Case {
        qreal quarters; // travel in quarters of the strip's width, plus extra points
        qreal extra;
        bool opens;
    };
    // Exactly a quarter springs back and half a point more opens, so the comparison is strict.
    // Twelve quarters are three widths, far into the rubber band, and still settle at one width.
    const Case cases[] = {{1, 0, false}, {1, 0.5, true}, {2, 0, true}, {12, 0, true}};
    int n = 0;
    for (const Case& c : cases) {
        auto made = make(QStringLiteral("row-%1").arg(n++));
        SwipeableRow& row = *made->row;
        row.setIsHovered(true);
        const qreal width = row.actionsWidth();
        pull(c.quarters * width / 4 + c.extra);
        const qreal atRelease = row.displayedOffset();
        release();
        // No frame has run since the release. The animation must start at the offset the fingers
        // left, because the tracker's own offset is reset at that moment and would make the row
        // jump.
        EXPECT_NEAR(row.displayedOffset(), atRelease, 1e-6) << "the snap starts where the fingers left it";
        EXPECT_EQ(row.isOpen(), c.opens) << c.quarters << " quarters";
        frames.run(50ms);
        EXPECT_NE(row.displayedOffset(), atRelease) << "and moves on over frames";
        settle();
        EXPECT_NEAR(row.displayedOffset(), c.opens ? -width : 0, 0.01) << c.quarters << " quarters";
        EXPECT_EQ(made->flags.back(), std::make_pair(c.opens, false));
        if (c.opens) {
            EXPECT_DOUBLE_EQ(row.displayedProgress(), 1);
        }
        // The row has to be closed and given up before the next case, whose row could otherwise
        // not start from a resting tracker.
        manager.closeOpenRow();
        row.setIsHovered(false);
        settle();
    }
}

// Scrolling moves rows under a resting pointer, which looks like hovering. A hover 100 ms after
// the last vertical step is refused, one at 160 ms accepted. The refused hover is not tried again
// later, so the test has to leave the row and enter it anew.
TEST_F(SwipeableRowTest, AVerticalScrollJustBeforeKeepsARowFromTakingOver)
{
    auto made = make(QStringLiteral("a"));
    manager.handleScrollEvent(began());
    manager.handleScrollEvent(moved(0, 12));
    manager.handleScrollEvent(ended());
    clock.advance(100ms);
    made->row->setIsHovered(true);
    EXPECT_FALSE(made->row->isActive());
    made->row->setIsHovered(false);
    clock.advance(60ms);
    made->row->setIsHovered(true);
    EXPECT_TRUE(made->row->isActive());
}

// The pointer may drift over a neighbour while the fingers move. Row a keeps the gesture and its
// offset of -30, as a change of active row would send the rest of the travel elsewhere.
TEST_F(SwipeableRowTest, NoRowTakesOverDuringASwipe)
{
    auto a = make(QStringLiteral("a"));
    auto b = make(QStringLiteral("b"));
    a->row->setIsHovered(true);
    pull(30);
    b->row->setIsHovered(true);
    EXPECT_FALSE(b->row->isActive());
    EXPECT_TRUE(a->row->isActive());
    EXPECT_EQ(a->row->displayedOffset(), -30);
    release();
    settle();
}

TEST_F(SwipeableRowTest, LeavingTheOpenRowKeepsItOpenLeavingAPulledRowSpringsItBack)
{
    auto a = make(QStringLiteral("a"));
    // Being open does not depend on being active: the row loses the pointer but keeps its strip,
    // its width and its offset.
    opened(*a).row->setIsHovered(false);
    EXPECT_TRUE(a->row->isOpen());
    EXPECT_FALSE(a->row->isActive());
    EXPECT_EQ(manager.activeItemId(), std::nullopt);
    EXPECT_NEAR(a->row->displayedOffset(), -a->row->actionsWidth(), 0.01);
    manager.closeOpenRow();
    settle();

    // Leaving during a swipe: the row springs back and the rest of the
    // gesture moves nothing and opens nothing.
    auto b = make(QStringLiteral("b"));
    b->row->setIsHovered(true);
    pull(40);
    b->row->setIsHovered(false);
    EXPECT_FALSE(b->row->isActive());
    // Leaving takes the callback away, so the end of the gesture has no row left to open, however
    // far the fingers still travel.
    EXPECT_FALSE(manager.hasGestureEndedCallback());
    // After 30 ms the row is on its way between -40 and 0. The strip must not go before the slide
    // ends, or the gap beside the content would be empty.
    frames.run(30ms);
    const qreal midway = b->row->displayedOffset();
    EXPECT_LT(midway, 0);
    EXPECT_GT(midway, -40);
    ASSERT_NE(b->row->actionButtons(), nullptr) << "the strip stays while the row slides back";
    manager.handleScrollEvent(moved(80));
    release();
    settle();
    EXPECT_FALSE(b->row->isOpen());
    EXPECT_EQ(b->row->displayedOffset(), 0);
    EXPECT_EQ(b->row->actionButtons(), nullptr);
    EXPECT_EQ(b->flags.back(), std::make_pair(false, false));
}

// The extra pull is added to the open position: a fifth of 50 points is 10, so the row shows its
// width plus 10. The progress stays at 1, as the buttons are already whole, and the row counts as
// open and swiping at the same time.
TEST_F(SwipeableRowTest, AnOpenRowPulledFurtherShowsTheExtraAndSpringsBack)
{
    auto made = make(QStringLiteral("a"));
    SwipeableRow& row = *opened(*made).row;
    const qreal width = row.actionsWidth();
    manager.handleScrollEvent(began());
    manager.handleScrollEvent(moved(1)); // decides the overdrag, moves nothing
    manager.handleScrollEvent(moved(50));
    EXPECT_DOUBLE_EQ(manager.overdragOffset(), -10);
    EXPECT_DOUBLE_EQ(row.displayedOffset(), -width - 10);
    EXPECT_DOUBLE_EQ(row.displayedProgress(), 1);
    EXPECT_EQ(made->flags.back(), std::make_pair(true, true));
    release();
    EXPECT_NEAR(row.displayedOffset(), -width - 10, 1e-6);
    settle();
    EXPECT_NEAR(row.displayedOffset(), -width, 0.01);
    EXPECT_TRUE(row.isOpen());
    EXPECT_EQ(made->flags.back(), std::make_pair(true, false));
}

// The click marks the row closed at once and starts the slide, while the action waits 200 ms on
// the plain clock. Meanwhile the row is reported as swiping, so it does not yet behave like a
// resting one.
TEST_F(SwipeableRowTest, AButtonClosesTheRowAndItsActionRunsOnceItHasClosed)
{
    for (const auto button : {SwipeActionButtons::Button::remove, SwipeActionButtons::Button::pin}) {
        const bool remove = button == SwipeActionButtons::Button::remove;
        auto made = make(remove ? QStringLiteral("delete") : QStringLiteral("pin"));
        SwipeableRow& row = *opened(*made).row;
        const qreal width = row.actionsWidth();
        SwipeActionButtons* strip = row.actionButtons();
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->buttonRect(button).center().toPoint());
        EXPECT_FALSE(row.isOpen());
        EXPECT_EQ(made->flags.back(), std::make_pair(false, true));
        // These 100 ms belong to the frame clock and use up nothing of the delay, which is why the
        // action still needs the full 199 + 1 ms below.
        frames.run(100ms);
        EXPECT_LT(row.displayedOffset(), 0);
        EXPECT_GT(row.displayedOffset(), -width);
        EXPECT_GT(row.displayedProgress(), 0);
        EXPECT_LT(row.displayedProgress(), 1);
        clock.advance(199ms);
        EXPECT_EQ(made->deletes + made->pins, 0);
        clock.advance(1ms);
        EXPECT_EQ(made->deletes, remove ? 1 : 0);
        EXPECT_EQ(made->pins, remove ? 0 : 1);
        EXPECT_EQ(manager.closingItemId(), std::nullopt);
        EXPECT_EQ(made->flags.back(), std::make_pair(false, false));
        settle();
        EXPECT_EQ(row.displayedOffset(), 0);
        made->row->setIsHovered(false);
    }
}

TEST_F(SwipeableRowTest, OnBatteryTheRowSnapsAtOnceAndTheDelaysStay)
{
    // Declared first and so destroyed last, after the row: mains power comes back only when
    // nothing here can react to it.
    const OnBattery battery;
    auto made = make(QStringLiteral("a"));
    SwipeableRow& row = *made->row;
    row.setIsHovered(true);
    const qreal width = row.actionsWidth();
    pull(width / 2);
    release();
    // No frame has run, yet the row is already in place. On battery the move is immediate, but the
    // action still waits its 200 ms, so its timing is the same on either power source.
    EXPECT_EQ(row.displayedOffset(), -width);
    SwipeActionButtons* strip = row.actionButtons();
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->buttonRect(SwipeActionButtons::Button::remove).center().toPoint());
    EXPECT_EQ(row.displayedOffset(), 0);
    EXPECT_EQ(made->flags.back(), std::make_pair(false, true));
    clock.advance(199ms);
    EXPECT_EQ(made->deletes, 0);
    clock.advance(1ms);
    EXPECT_EQ(made->deletes, 1);
}

// The width depends on the caption, and the tracker uses it as the limit of the pull. Both have to
// follow when an item is pinned under the pointer, or the row would open to the old width and cut
// off the strip.
TEST_F(SwipeableRowTest, TheWidthIsMeasuredAgainWhenTheCaptionChanges)
{
    auto made = make(QStringLiteral("a"));
    made->row->setIsHovered(true);
    const qreal pinWidth = made->row->actionsWidth();
    made->row->setIsPinned(true);
    EXPECT_GT(made->row->actionsWidth(), pinWidth) << "\"Unpin\" is wider than \"Pin\"";
    EXPECT_EQ(manager.maxOffset(), made->row->actionsWidth());
    EXPECT_TRUE(made->row->actionButtons()->isPinned());
}

// ---- Rows of a column, with the shared tracker -------------------------------

class SwipeRowInColumnTest : public RowFixture {
protected:
    SwipeRowInColumnTest()
    {
        // The cache is shared beyond one test, so heights remembered from earlier columns are
        // dropped before this one is laid out.
        ColumnLayoutMemo::clearSharedCache();
        window.resize(320, 500);
        column.setParent(&window);
        column.resize(320, 500);
        column.setSelectionState(&selection);
        column.setHoverMarkerStore(&markers);
        column.setViewFactory(makeRowViewFactory(&column, &selection));
        ColumnEnvironment environment;
        environment.panelChrome = &chrome;
        column.setEnvironment(environment);
        window.show();
    }
    ~SwipeRowInColumnTest() override
    {
        // This body runs before the members are destroyed, so the tracker lets go of its rows and
        // of the callback while the column and its rows still exist.
        auto& tracker = rows.swipes;
        tracker.setActiveItemId(std::nullopt);
        tracker.setOpenItemId(std::nullopt);
        tracker.setClosingItemId(std::nullopt);
        tracker.setSwipeOffset(0);
        tracker.setOnGestureEnded(nullptr);
    }

    // Gives the column new content; a second call replaces the first. Choosing and deleting just
    // note the item's id, so nothing is removed from the store unless a test does it itself.
    void show(
        const QString& title, ClipboardItemList items, AppSettings::ColumnViewMode mode = AppSettings::ColumnViewMode::list)
    {
        CategoryColumn::Inputs inputs;
        inputs.title = title;
        inputs.items = std::move(items);
        inputs.columnWidth = 320;
        inputs.viewMode = mode;
        inputs.onItemSelected = [this](const std::shared_ptr<ClipboardItem>& item) { chosen.push_back(item->id()); };
        inputs.onItemDeleted = [this](const std::shared_ptr<ClipboardItem>& item) { deleted.push_back(item->id()); };
        inputs.setPinnedExpanded = [](bool) {};
        column.setInputs(std::move(inputs));
    }
    SwipeableRow* rowOf(const std::shared_ptr<ClipboardItem>& item) const
    {
        // A row's id is the column title, a hyphen and the item's UUID in capitals without braces.
        // Comparing the end alone finds the row whatever the title is, and null comes back if the
        // item has no swipeable row.
        const QString suffix = item->id().toString(QUuid::WithoutBraces).toUpper();
        for (SwipeableRow* row : column.findChildren<SwipeableRow*>())
            if (row->itemId().endsWith(suffix))
                return row;
        return nullptr;
    }
    // Hovers the item's row (as the pointer does) and swipes it open.
    SwipeableRow* open(const std::shared_ptr<ClipboardItem>& item, int index)
    {
        // The index must be the item's place in the list the column shows now. Hovering comes
        // before the width is read, because the strip is measured only when the row becomes
        // active.
        selection.selectByHover(0, index, item->id());
        SwipeableRow* row = rowOf(item);
        auto& tracker = rows.swipes;
        tracker.handleScrollEvent(began());
        tracker.handleScrollEvent(moved(row->actionsWidth()));
        tracker.handleScrollEvent(ended());
        // Just the frame clock runs here, so delays started earlier are still waiting when the row
        // has opened.
        frames.run(3s);
        EXPECT_TRUE(row->isOpen());
        return row;
    }
    // Needs an open row, as the strip does not exist on an idle one. The click only starts the
    // closing; the deletion follows 200 ms later on the plain clock.
    void tapDelete(SwipeableRow* row)
    {
        SwipeActionButtons* strip = row->actionButtons();
        QTest::mouseClick(
            strip, Qt::LeftButton, {}, strip->buttonRect(SwipeActionButtons::Button::remove).center().toPoint());
    }

    FakeClock clock;
    FakeFrameClock frames;
    InstalledPreviewWindow previews;
    PanelRowState rows;
    PanelChrome chrome;
    PanelSelectionState selection;
    HoverMarkerStore markers;
    // Must stand before the column: members are destroyed in reverse order, so the column goes
    // first and takes itself off its parent. The other way round, the window would delete a child
    // that is a member and not on the heap.
    QWidget window;
    CategoryColumn column{rows.panel.services(), rows.services};
    std::vector<QUuid> chosen;
    std::vector<QUuid> deleted;
};

TEST_F(SwipeRowInColumnTest, ListRowsAreSwipeableAndTheHoveredOneTakesOver)
{
    auto a = insert(ClipboardItemType::text, QStringLiteral("first"));
    auto b = insert(ClipboardItemType::text, QStringLiteral("second"));
    show(QStringLiteral("Swipe list"), {a, b});
    SwipeableRow* row = rowOf(a);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->itemId(), QStringLiteral("Swipe list-") + a->id().toString(QUuid::WithoutBraces).toUpper());
    auto* content = qobject_cast<ClipboardItemRow*>(row->content());
    ASSERT_NE(content, nullptr);

    selection.selectByHover(0, 0, a->id());
    EXPECT_TRUE(row->isActive()) << "the row's hover reaches its wrapper";
    open(a, 0);
    EXPECT_TRUE(row->isOpen());
    // The open state has to pass from the wrapper to the row inside it, since that row draws the
    // hover actions and opens the preview. Both stay away while the swipe buttons are showing.
    EXPECT_FALSE(content->flags().hoverActionsShown()) << "the wrapper's flags reach the row";
    content->openHoverPreview();
    EXPECT_NE(previews.manager.currentItemId(), a->id()) << "no hover preview while a row is open";

    show(QStringLiteral("Swipe grid"), {insert(ClipboardItemType::media)}, AppSettings::ColumnViewMode::grid);
    // The list's rows go in the turns after the new content.
    clock.advance(1s);
    EXPECT_TRUE(column.findChildren<SwipeableRow*>().isEmpty()) << "grid tiles are not swipeable";
}

// The item can vanish in the 200 ms between the click and the deletion, so the action looks again
// before it runs. Item a has left the column by then and item b the store; only c, still in both,
// is deleted.
TEST_F(SwipeRowInColumnTest, ADelayedDeleteDoesNothingOnceTheItemHasGone)
{
    auto a = insert(ClipboardItemType::text, QStringLiteral("goes away meanwhile"));
    auto b = insert(ClipboardItemType::text, QStringLiteral("deleted from the store meanwhile"));
    auto c = insert(ClipboardItemType::text, QStringLiteral("stays"));
    const QString title = QStringLiteral("Delayed");
    show(title, {a, b, c});

    tapDelete(open(a, 0));
    show(title, {b, c}); // the column no longer shows it when the action runs
    clock.advance(200ms);
    EXPECT_TRUE(deleted.empty());

    tapDelete(open(b, 0));
    store->mainContext().remove(b);
    clock.advance(200ms);
    EXPECT_TRUE(deleted.empty());

    // The column was not given new content after b left the store, so c is still at index 1.
    tapDelete(open(c, 1));
    clock.advance(199ms);
    EXPECT_TRUE(deleted.empty());
    clock.advance(1ms);
    EXPECT_EQ(deleted, std::vector<QUuid>{c->id()});
}

// The press starts closing the row before the release arrives, so asking only whether the row is
// open would let the click through. Closing and swiping have to hold it back as well.
TEST_F(SwipeRowInColumnTest, AClickChoosesTheItemOnlyWhileTheRowIsNeitherOpenNorSwiping)
{
    auto a = insert(ClipboardItemType::text, QStringLiteral("click me"));
    show(QStringLiteral("Clicks"), {a});
    SwipeableRow* row = open(a, 0);
    QWidget* content = row->content();
    const QPoint inside(20, content->height() / 2);
    // The press reaches the tracker first, which starts closing the row.
    rows.swipes.handleMouseDown();
    QTest::mouseClick(content, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(chosen.empty()) << "a click on an open row only closes it";
    // Running frames alone does not end the closing state, which waits for the plain clock. The
    // second click therefore meets a row that is partly shut but still closing.
    frames.run(100ms);
    QTest::mouseClick(content, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(chosen.empty()) << "nor is it chosen while it closes";
    clock.advance(200ms);
    frames.run(1s);

    auto& tracker = rows.swipes;
    tracker.handleScrollEvent(began());
    // Ten points are too few to open the row, so it springs back after the end and the last click
    // finds it at rest.
    tracker.handleScrollEvent(moved(10));
    QTest::mouseClick(content, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(chosen.empty()) << "nor during a swipe";
    tracker.handleScrollEvent(ended());
    clock.advance(200ms);
    frames.run(1s);

    QTest::mouseClick(content, Qt::LeftButton, {}, inside);
    EXPECT_EQ(chosen, std::vector<QUuid>{a->id()});
}

// An open preview and the row could both react to the same click. The pending events and a second
// of delays run before the check, so a choice that came late would show up as a second entry.
TEST_F(SwipeRowInColumnTest, WithThePreviewOpenOneClickChoosesTheItemOnce)
{
    auto a = insert(ClipboardItemType::text, QStringLiteral("previewed"));
    show(QStringLiteral("Preview click"), {a});
    auto* content = qobject_cast<ClipboardItemRow*>(rowOf(a)->content());
    selection.selectByHover(0, 0, a->id());
    content->openHoverPreview();
    ASSERT_EQ(previews.manager.currentItemId(), a->id());
    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(20, content->height() / 2));
    QCoreApplication::processEvents();
    clock.advance(1s);
    EXPECT_EQ(chosen, std::vector<QUuid>{a->id()});
    previews.manager.hide(false);
}

// Measuring can be costly and depends on the width, so the row must wait until it is given one and
// then ask for no other.
TEST_F(SwipeableRowTest, TheContentIsMeasuredOnlyAtTheWidthTheRowIsGiven)
{
    auto* content = new MeasuredContent;
    SwipeableRow::Options options;
    options.itemId = QStringLiteral("measured");
    SwipeableRow row(rows.services, std::move(options), content);
    EXPECT_TRUE(content->widths.empty()) << "made, the row measures nothing yet";
    row.resize(240, row.heightForWidth(240));
    row.show();
    // The list is compared with one of the same length filled with 240: the number of measurements
    // is left open, but a single one at another width fails.
    EXPECT_EQ(content->widths, std::vector<int>(content->widths.size(), 240));
    EXPECT_EQ(content->height(), 40);
}
