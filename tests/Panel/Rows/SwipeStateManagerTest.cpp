/*
 * Feeds hand-written scroll steps to the swipe tracker, and raw wheel events to the adapter that
 * turns them into such steps, and checks what comes out. The bool returned for a step says whether
 * it goes on to the list (true) or is swallowed (false). After the steps the tests read the
 * tracker's state, such as the offset and the open and closing rows. Delays run on a fake clock,
 * so a closing row stays closing until a test advances it. The last test joins both halves by
 * sending the adapter's steps into a tracker.
 */
#include "Panel/Rows/SwipeActiveFlag.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/Rows/WheelPhaseAdapter.h"
#include "Platform/Desktop/PowerSourceMonitor.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using Phase = SwipeScrollEvent::Phase;

namespace {

SwipeScrollEvent began()
{
    // The values are phase, momentum phase, dx and dy. A began step has no travel, so it cannot
    // settle the direction of a gesture.
    return {Phase::began, Phase::none, 0, 0};
}
SwipeScrollEvent changed(qreal dx, qreal dy)
{
    return {Phase::changed, Phase::none, dx, dy};
}
SwipeScrollEvent ended()
{
    return {Phase::ended, Phase::none, 0, 0};
}
SwipeScrollEvent momentum(Phase phase)
{
    // The finger phase stays none here, and the momentum phase is what tells such a step from a
    // mouse wheel, which has none in both.
    return {Phase::none, phase, 0, 0};
}

} // namespace

class SwipeStateManagerTest : public ::testing::Test {
protected:
    // The events of one gesture; returns which of them went on.
    std::vector<bool> gesture(const std::vector<SwipeScrollEvent>& events)
    {
        // The answers keep the order of the events, so a whole gesture compares with one vector.
        // The tracker keeps its state between calls, which lets a test split one gesture over
        // several of them.
        std::vector<bool> passed;
        for (const SwipeScrollEvent& event : events)
            passed.push_back(manager.handleScrollEvent(event));
        return passed;
    }
    void openRow(const QString& id) { manager.setOpenItemId(id); }

    // Members are built in the order declared, and the manager's initializer uses the clock, so
    // the clock has to stand first.
    FakeClock clock;
    SwipeStateManager manager{clock, PowerSourceMonitor::shared()};
};

TEST_F(SwipeStateManagerTest, AMouseWheelPassesAndChangesNothingEvenWithARowOpen)
{
    // The active row is the one under the pointer, the open row the one left showing its buttons.
    // They are set separately and may be different rows.
    manager.setActiveItemId(QStringLiteral("a"));
    openRow(QStringLiteral("a"));
    // With a finger phase, 40 points sideways over the open row would belong to a swipe. Without
    // one the step passes and both the open row and the offset stay as they are.
    EXPECT_TRUE(manager.handleScrollEvent({Phase::none, Phase::none, 40, 0}));
    EXPECT_EQ(manager.openItemId(), QStringLiteral("a"));
    EXPECT_EQ(manager.swipeOffset(), 0);
    EXPECT_FALSE(manager.isGestureActive());
}

// The first step with a nonzero delta settles the direction for the rest of the gesture. A swipe
// needs more sideways than vertical travel and a row under the pointer; otherwise the gesture
// scrolls. At 5 against 5 it scrolls, so even the later 30 points sideways go on to the list.
TEST_F(SwipeStateManagerTest, TheFirstMovingStepDecidesTheGesture)
{
    struct Case {
        const char* name;
        std::optional<QString> active;
        std::vector<SwipeScrollEvent> events;
        std::vector<bool> passed;
        qreal offset;
        bool vertical;
    };
    // Travel adds up and the offset is its negative, held at 0 or below: 30 and 20 give -50, while
    // 10 and then -40 add up to -30 and leave 0. That last gesture still counts as active although
    // its row is back at rest.
    const std::vector<Case> cases{
        {"zero deltas stay undecided until a real step", QStringLiteral("a"), {began(), changed(0, 0), changed(10, 2)},
            {true, true, false}, -10, false},
        {"equal deltas scroll vertically", QStringLiteral("a"), {began(), changed(5, 5), changed(30, 0)}, {true, true, true},
            0, true},
        {"sideways with no row under the pointer scrolls", std::nullopt, {began(), changed(20, 0)}, {true, true}, 0, true},
        {"sideways over a row moves it with the first step", QStringLiteral("a"), {began(), changed(30, 1), changed(20, 0)},
            {true, false, false}, -50, false},
        {"moving back past the start leaves it at 0", QStringLiteral("a"), {began(), changed(10, 0), changed(-40, 0)},
            {true, false, false}, 0, false},
    };
    for (const Case& c : cases) {
        // A tracker shared by the cases would still hold the time of an earlier vertical scroll,
        // and the check for an empty time would then fail in the sideways cases.
        SwipeStateManager fresh(clock, PowerSourceMonitor::shared());
        fresh.setActiveItemId(c.active);
        std::vector<bool> passed;
        for (const SwipeScrollEvent& event : c.events)
            passed.push_back(fresh.handleScrollEvent(event));
        EXPECT_EQ(passed, c.passed) << c.name;
        EXPECT_EQ(fresh.swipeOffset(), c.offset) << c.name;
        EXPECT_EQ(fresh.lastVerticalScrollTime().has_value(), c.vertical) << c.name;
        EXPECT_EQ(fresh.isGestureActive(), !c.vertical) << c.name;
    }
}

// Past the limit only 15 percent of the extra pull counts: -130 with a limit of 120 is 10 too far
// and gives -120 - 1.5 = -121.5, and -100 with a limit of 80 gives -80 - 3 = -83. A limit of 0 or
// less, as before a strip is measured, gives the same result as 120. A positive value, a pull the
// wrong way, gives 0.
TEST_F(SwipeStateManagerTest, TheRubberBandFollowsOneToOneUpToTheLimit)
{
    struct Case {
        qreal accumulated, maxOffset, offset;
    };
    for (const Case c : {Case{-50, 120, -50}, Case{-120, 120, -120}, Case{-130, 120, -121.5}, Case{-130, 0, -121.5},
             Case{-130, -5, -121.5}, Case{-100, 80, -83}, Case{25, 120, 0}})
        EXPECT_DOUBLE_EQ(SwipeStateManager::rubberBandOffset(c.accumulated, c.maxOffset), c.offset)
            << c.accumulated << " " << c.maxOffset;
}

// The step that closes the row is swallowed, so the list does not jump while the row shuts; the
// next step of the same gesture scrolls again.
TEST_F(SwipeStateManagerTest, AVerticalScrollClosesTheOpenRowWithItsFirstStepOnly)
{
    manager.setActiveItemId(QStringLiteral("b"));
    openRow(QStringLiteral("a"));
    EXPECT_EQ(gesture({began(), changed(0, 12), changed(0, 12)}), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(manager.openItemId(), std::nullopt);
    EXPECT_EQ(manager.closingItemId(), QStringLiteral("a"));
    EXPECT_TRUE(manager.isSwipeActive()) << "closing still counts";
    // Closing is a state of its own that ends by a delayed step on the clock. After 200 ms no row
    // is closing any more.
    clock.advance(200ms);
    EXPECT_EQ(manager.closingItemId(), std::nullopt);
    EXPECT_EQ(gesture({ended(), momentum(Phase::changed)}), (std::vector<bool>{true, true}))
        << "the momentum of a scroll reaches the list";
}

// Unlike a swipe over the open row itself, this one needs no second gesture: the step of 15 both
// starts closing row a and moves the offset to -15.
TEST_F(SwipeStateManagerTest, ASwipeOverAnotherRowClosesTheOpenOneAndMovesAtOnce)
{
    openRow(QStringLiteral("a"));
    manager.setActiveItemId(QStringLiteral("b"));
    EXPECT_EQ(gesture({began(), changed(15, 0)}), (std::vector<bool>{true, false}));
    EXPECT_EQ(manager.closingItemId(), QStringLiteral("a"));
    EXPECT_EQ(manager.swipeOffset(), -15);
    EXPECT_TRUE(manager.isGestureActive());
}

// The step of -10 closes the row and uses the gesture up, so the later 30 points the other way
// move nothing. The swallowing outlasts the fingers: it covers the momentum up to and including
// its ended step, and the momentum step after that passes again.
TEST_F(SwipeStateManagerTest, OverTheOpenRowAStepBackClosesItAndTheRestIsSwallowed)
{
    manager.setActiveItemId(QStringLiteral("a"));
    openRow(QStringLiteral("a"));
    EXPECT_EQ(gesture({began(), changed(-10, 0), changed(30, 0), ended(), momentum(Phase::changed), momentum(Phase::ended),
                  momentum(Phase::changed)}),
        (std::vector<bool>{true, false, false, false, false, false, true}));
    EXPECT_EQ(manager.closingItemId(), QStringLiteral("a"));
    EXPECT_EQ(manager.swipeOffset(), 0);
    EXPECT_FALSE(manager.consumesMomentum());
}

TEST_F(SwipeStateManagerTest, OverTheOpenRowAStepOnPullsItAFifthAndItSpringsBack)
{
    manager.setActiveItemId(QStringLiteral("a"));
    openRow(QStringLiteral("a"));
    EXPECT_EQ(gesture({began(), changed(8, 0)}), (std::vector<bool>{true, false}));
    EXPECT_EQ(manager.overdragOffset(), 0) << "the deciding step moves nothing";
    EXPECT_TRUE(manager.isGestureActive());
    // Once the gesture is settled as an overdrag, a fifth of the travel counts: 10 points pull the
    // row by 2, kept apart from the swipe offset.
    manager.handleScrollEvent(changed(10, 0));
    EXPECT_DOUBLE_EQ(manager.overdragOffset(), -2);
    EXPECT_FALSE(manager.handleScrollEvent(ended()));
    EXPECT_EQ(manager.overdragOffset(), 0);
    EXPECT_EQ(manager.openItemId(), QStringLiteral("a")) << "the row stays open";
    EXPECT_TRUE(manager.consumesMomentum());
    manager.handleScrollEvent(began());
    EXPECT_FALSE(manager.consumesMomentum()) << "a new touch clears the momentum swallow";
}

// The ended step calls the row's callback first and resets the gesture afterwards. With the order
// turned round, the callback would read an offset of 0 and could not tell how far the row was
// pulled.
TEST_F(SwipeStateManagerTest, TheRowDecidesAtTheEndBeforeTheGestureIsReset)
{
    manager.setActiveItemId(QStringLiteral("a"));
    qreal seenOffset = 0;
    bool seenActive = false;
    manager.setOnGestureEnded([&] {
        seenOffset = manager.swipeOffset();
        seenActive = manager.isGestureActive();
        manager.setOpenItemId(QStringLiteral("a"));
    });
    EXPECT_EQ(gesture({began(), changed(70, 0), ended()}), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(seenOffset, -70);
    EXPECT_TRUE(seenActive);
    EXPECT_FALSE(manager.isGestureActive());
    EXPECT_EQ(manager.accumulatedX(), 0);
    EXPECT_EQ(manager.openItemId(), QStringLiteral("a"));
}

// Row a starts closing at 0 ms and row b at 100 ms, so their clearing steps run at 200 and 300 ms.
// The step at 200 ms must compare the row it was started for with the one now closing, or it would
// cut row b's closing short.
TEST_F(SwipeStateManagerTest, ALateClearingStepLeavesANewerClosingRowAlone)
{
    openRow(QStringLiteral("a"));
    manager.closeOpenRow();
    clock.advance(100ms);
    openRow(QStringLiteral("b"));
    manager.closeOpenRow();
    clock.advance(100ms);
    EXPECT_EQ(manager.closingItemId(), QStringLiteral("b")) << "the first step found another row closing";
    clock.advance(100ms);
    EXPECT_EQ(manager.closingItemId(), std::nullopt);
    manager.closeOpenRow();
    EXPECT_EQ(manager.closingItemId(), std::nullopt) << "closing with nothing open does nothing";
}

// Going from no row to a flips one flag, from a to b two, and from b to none one, which makes 4.
// Rows can hold on to the pointer, since asking again for the same id returns the same flag.
TEST_F(SwipeStateManagerTest, OnlyTheFlagsOfTheOldAndNewActiveRowFlip)
{
    SwipeActiveFlag* a = manager.activeFlag(QStringLiteral("a"));
    SwipeActiveFlag* b = manager.activeFlag(QStringLiteral("b"));
    int flips = 0;
    for (SwipeActiveFlag* flag : {a, b})
        QObject::connect(flag, &SwipeActiveFlag::isActiveChanged, [&flips] { ++flips; });
    manager.setActiveItemId(QStringLiteral("a"));
    manager.setActiveItemId(QStringLiteral("a"));
    EXPECT_EQ(flips, 1) << "writing the same row flips nothing";
    manager.setActiveItemId(QStringLiteral("b"));
    EXPECT_FALSE(a->isActive());
    EXPECT_TRUE(b->isActive());
    manager.setActiveItemId(std::nullopt);
    EXPECT_FALSE(b->isActive());
    EXPECT_EQ(flips, 4);
    EXPECT_EQ(manager.activeFlag(QStringLiteral("a")), a) << "a flag is kept";
}

// The first press finds no open row and must not leave a closing one behind.
TEST_F(SwipeStateManagerTest, APressAnywhereClosesTheOpenRow)
{
    manager.handleMouseDown();
    EXPECT_EQ(manager.closingItemId(), std::nullopt);
    openRow(QStringLiteral("a"));
    manager.handleMouseDown();
    EXPECT_EQ(manager.closingItemId(), QStringLiteral("a"));
}

// Wheel events without phases, as X11 delivers them, through the adapter.
class WheelPhaseAdapterTest : public ::testing::Test {
protected:
    // The callback stands in for the tracker: it notes the steps the adapter makes and gives back
    // an answer the test can set.
    WheelPhaseAdapterTest()
        : adapter(clock, [this](const SwipeScrollEvent& event) {
            seen.push_back(event);
            return answer;
        })
    {
    }
    std::vector<std::pair<Phase, Phase>> phases() const
    {
        std::vector<std::pair<Phase, Phase>> list;
        for (const SwipeScrollEvent& event : seen)
            list.emplace_back(event.phase, event.momentumPhase);
        return list;
    }
    // The 10 ms between steps keep them within one gesture. Phase and pixel delta are left empty,
    // so the adapter has just the angle delta and the time to judge by.
    bool touchpad(int x, int y)
    {
        clock.advance(10ms);
        return adapter.feed(QPoint(x, y), {}, Qt::NoScrollPhase);
    }

    FakeClock clock;
    std::vector<SwipeScrollEvent> seen;
    bool answer = true;
    // Declared last, the adapter is built after the clock it is given and destroyed before the
    // members its callback uses.
    WheelPhaseAdapter adapter;
};

// The first raw step yields two, a began and a changed. The end is made up by a timer once no step
// has come for the whole gap, which is why the gesture still runs 1 ms before that.
TEST_F(WheelPhaseAdapterTest, AGestureBeginsAfterAPauseAndEndsAfterAGap)
{
    answer = false;
    EXPECT_FALSE(touchpad(40, 0)) << "the answer for the step itself decides";
    touchpad(48, 0);
    // A notch is 120 units of angle delta, so 48 units are 48/120 of the points that one notch
    // stands for.
    EXPECT_DOUBLE_EQ(seen.back().dx, 48 * WheelPhaseAdapter::pointsPerNotch / 120);
    clock.advance(WheelPhaseAdapter::endGap - 1ms);
    EXPECT_TRUE(adapter.isInGesture());
    clock.advance(1ms);
    touchpad(40, 0);
    using P = std::pair<Phase, Phase>;
    EXPECT_EQ(phases(),
        (std::vector<P>{{Phase::began, Phase::none}, {Phase::changed, Phase::none}, {Phase::changed, Phase::none},
            {Phase::ended, Phase::none}, {Phase::began, Phase::none}, {Phase::changed, Phase::none}}));
}

// Deltas of -120 and 240 are whole notches and come out with no phase at all, which the tracker
// takes for a wheel. Steps that already have a platform phase are translated without any timer, so
// none is left pending.
TEST_F(WheelPhaseAdapterTest, WholeNotchesAreAMouseWheelAndPhasesFromThePlatformPassAsTheyAre)
{
    adapter.feed(QPoint(0, -120), {}, Qt::NoScrollPhase);
    adapter.feed(QPoint(240, 0), {}, Qt::NoScrollPhase);
    adapter.feed(QPoint(0, 0), QPoint(7, 0), Qt::ScrollBegin);
    adapter.feed(QPoint(0, 0), QPoint(7, 0), Qt::ScrollUpdate);
    adapter.feed(QPoint(0, 0), QPoint(3, 0), Qt::ScrollMomentum);
    using P = std::pair<Phase, Phase>;
    EXPECT_EQ(phases(),
        (std::vector<P>{{Phase::none, Phase::none}, {Phase::none, Phase::none}, {Phase::began, Phase::none},
            {Phase::changed, Phase::none}, {Phase::none, Phase::changed}}));
    EXPECT_EQ(seen[3].dx, 7) << "pixel deltas are taken as points";
    EXPECT_EQ(clock.pendingTimers(), 0u) << "no made-up end for wheel or phased steps";
}

TEST_F(WheelPhaseAdapterTest, ADecayingTailIsMomentumUntilTheFingersComeBack)
{
    // The steps up to 24 are still finger movement. At 18 the steady decay is taken for momentum:
    // the finger gesture ends first, then 18 and 12 follow as momentum. The rise to 40 ends the
    // momentum and begins a new gesture, which the gap then ends.
    for (const int x : {60, 80, 60, 36, 30, 24, 18, 12})
        touchpad(x, 0);
    EXPECT_TRUE(adapter.isInMomentum());
    touchpad(40, 0);
    clock.advance(WheelPhaseAdapter::endGap);
    using P = std::pair<Phase, Phase>;
    const std::vector<P> expected{{Phase::began, Phase::none}, {Phase::changed, Phase::none}, {Phase::changed, Phase::none},
        {Phase::changed, Phase::none}, {Phase::changed, Phase::none}, {Phase::changed, Phase::none},
        {Phase::changed, Phase::none}, {Phase::ended, Phase::none}, {Phase::none, Phase::changed},
        {Phase::none, Phase::changed}, {Phase::none, Phase::ended}, {Phase::began, Phase::none},
        {Phase::changed, Phase::none}, {Phase::ended, Phase::none}};
    EXPECT_EQ(phases(), expected);
}

// Notches reach the tracker without a phase and change nothing, even sideways over the active row.
// Steps of 64 are not whole notches, so they become a gesture that moves the row.
TEST_F(WheelPhaseAdapterTest, AMouseWheelNeverOpensARowButATouchpadSwipeDoes)
{
    SwipeStateManager manager(clock, PowerSourceMonitor::shared());
    WheelPhaseAdapter wheel(clock, [&manager](const SwipeScrollEvent& event) { return manager.handleScrollEvent(event); });
    manager.setActiveItemId(QStringLiteral("row"));
    int ends = 0;
    manager.setOnGestureEnded([&ends] { ++ends; });
    for (const QPoint notch : {QPoint(0, -120), QPoint(0, -120), QPoint(120, 0), QPoint(240, 0)})
        EXPECT_TRUE(wheel.feed(notch, {}, Qt::NoScrollPhase));
    EXPECT_EQ(manager.swipeOffset(), 0);
    EXPECT_FALSE(manager.isSwipeActive());

    for (int i = 0; i < 5; ++i) {
        clock.advance(10ms);
        // The first step is swallowed too, although the tracker lets the began step made from it
        // pass: the answer for the changed step is the one returned.
        EXPECT_FALSE(wheel.feed(QPoint(64, 0), {}, Qt::NoScrollPhase)) << "the list gets none of the swipe";
    }
    EXPECT_DOUBLE_EQ(manager.swipeOffset(), -5 * 64 * WheelPhaseAdapter::pointsPerNotch / 120);
    // The raw events hold no end, so it is the adapter's timer that sends it and makes the tracker
    // run the callback, once.
    clock.advance(WheelPhaseAdapter::endGap);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(manager.isGestureActive());
}
