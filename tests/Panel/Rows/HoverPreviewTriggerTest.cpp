/*
 * Checks when a hover opens a preview and when it hides it again, with the time moved by hand. The
 * Recorder plays the surroundings: its flags answer what the trigger asks, and its counters note
 * the opens, animated hides and delayed hides it orders. After a hover-in the trigger lets 75 ms
 * pass and then looks every 50 ms, and the steps of the clock are chosen around these checks.
 */
#include "Panel/Rows/HoverPreviewTrigger.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Recorder {
    bool option = false;
    bool toggling = false;
    bool resizing = false;
    bool navigating = false;
    bool dragging = false;
    int opens = 0;
    int fades = 0;
    int delayedHides = 0;

    // The hooks point back into this Recorder, so it must outlive the trigger and stay where it
    // is; the tests declare it first. They read the flags at the time of the call, which lets a
    // test change one in the middle of a hover.
    HoverPreviewTrigger::Hooks hooks()
    {
        HoverPreviewTrigger::Hooks h;
        h.isAltHeld = [this] { return option; };
        h.isHistoryToggling = [this] { return toggling; };
        h.inLiveResize = [this] { return resizing; };
        h.isKeyboardNavigating = [this] { return navigating; };
        h.isAnyItemDragging = [this] { return dragging; };
        h.open = [this] { ++opens; };
        h.hideAnimated = [this] { ++fades; };
        h.scheduleHide = [this] { ++delayedHides; };
        return h;
    }
};

} // namespace

TEST(HoverPreviewTrigger, RestingOpensAfterTheSettleAndTheDelayRoundedToThePoll)
{
    FakeClock clock;
    Recorder r;
    HoverPreviewTrigger trigger(clock, r.hooks());
    trigger.handleHoverChange(true);
    clock.advance(1500ms);
    EXPECT_EQ(r.opens, 0) << "0.075 s + 1.425 s rounded up to the 0.05 s checks";
    // The checks fall at 75 ms plus multiples of 50, so at 1475 and 1525. The 1500 ms that are
    // needed are first reached at 1525.
    clock.advance(25ms);
    EXPECT_EQ(r.opens, 1);
    EXPECT_FALSE(trigger.isRunning()) << "a preview opened by time ends the task";
    // Alt afterwards changes nothing.
    r.option = true;
    clock.advance(200ms);
    r.option = false;
    clock.advance(200ms);
    EXPECT_EQ(r.opens, 1);
    EXPECT_EQ(r.fades, 0);
}

TEST(HoverPreviewTrigger, LeavingEarlyOpensNothingAndEveryHoverStartsAgain)
{
    FakeClock clock;
    Recorder r;
    HoverPreviewTrigger trigger(clock, r.hooks());
    trigger.handleHoverChange(true);
    clock.advance(1000ms);
    trigger.handleHoverChange(false);
    EXPECT_EQ(r.delayedHides, 1);
    clock.advance(2000ms);
    EXPECT_EQ(r.opens, 0);
    trigger.handleHoverChange(true);
    // Together with the first hover this makes 2000 ms, enough to open if the two were added up.
    // The 600 ms below bring this hover alone to 1600, past the check at 1525.
    clock.advance(1000ms);
    EXPECT_EQ(r.opens, 0) << "the hover time counts from the latest hover-in";
    clock.advance(600ms);
    EXPECT_EQ(r.opens, 1);
}

TEST(HoverPreviewTrigger, AltOpensAtOnceAndThePreviewFollowsTheKey)
{
    FakeClock clock;
    Recorder r;
    HoverPreviewTrigger trigger(clock, r.hooks());
    r.option = true;
    trigger.handleHoverChange(true);
    clock.advance(75ms);
    EXPECT_EQ(r.opens, 1) << "the first check after the settle";
    r.option = false;
    clock.advance(50ms);
    EXPECT_EQ(r.fades, 1);
    clock.advance(5000ms);
    EXPECT_EQ(r.opens, 1) << "after an Alt opening the hover time no longer applies";
    r.option = true;
    clock.advance(50ms);
    EXPECT_EQ(r.opens, 2);
    // Cancelled while the preview is open, the trigger no longer watches the key, so the release
    // that follows adds no second fade.
    trigger.cancel();
    r.option = false;
    clock.advance(500ms);
    EXPECT_EQ(r.fades, 1);

    // Pressed later while resting: within one poll.
    Recorder later;
    HoverPreviewTrigger resting(clock, later.hooks());
    resting.handleHoverChange(true);
    // 400 ms lies between the checks at 375 and 425, so the press is seen 25 ms later.
    clock.advance(400ms);
    later.option = true;
    clock.advance(50ms);
    EXPECT_EQ(later.opens, 1);
}

TEST(HoverPreviewTrigger, ConditionsThatKeepThePreviewClosed)
{
    FakeClock clock;
    struct Case {
        const char* name;
        void (*set)(Recorder&);
        int delayedHides;
    };
    const Case cases[] = {
        {"history toggling ignores the change", [](Recorder& r) { r.toggling = true; }, 0},
        {"live resize asks for a delayed hide", [](Recorder& r) { r.resizing = true; }, 1},
        {"keyboard navigation asks for a delayed hide", [](Recorder& r) { r.navigating = true; }, 1},
        {"a drag asks for a delayed hide", [](Recorder& r) { r.dragging = true; }, 1},
    };
    for (const Case& c : cases) {
        Recorder r;
        // Set before the hover-in, so the condition already holds when the trigger first hears of
        // the pointer.
        c.set(r);
        HoverPreviewTrigger trigger(clock, r.hooks());
        trigger.handleHoverChange(true);
        clock.advance(3000ms);
        EXPECT_EQ(r.opens, 0) << c.name;
        EXPECT_EQ(r.delayedHides, c.delayedHides) << c.name;
    }
    // History toggling that starts during the settle ends the task.
    Recorder r;
    HoverPreviewTrigger trigger(clock, r.hooks());
    trigger.handleHoverChange(true);
    // The clock has not moved since the hover-in, so this falls within the 75 ms before the first
    // check.
    r.toggling = true;
    clock.advance(3000ms);
    EXPECT_EQ(r.opens, 0);
}
