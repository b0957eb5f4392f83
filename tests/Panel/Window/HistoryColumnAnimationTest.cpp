/*
 * Drives the history column's width animation with fake time and checks which steps run and in
 * which order. The recorder turns the callbacks into lists; a test passes them to start(), then
 * ticks frames or moves the clock and compares the lists. Two tests let the animation land by
 * itself, the third cuts it short in different ways. Fakes and recorder are declared before the
 * animation, so they are still alive when its destructor runs the remaining steps.
 */
#include "Panel/Window/HistoryColumnAnimation.h"
#include "support/FakeClock.h"
#include "support/FakeFrameClock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace {
// Records the steps of one animation in order.
struct Recorder {
    QStringList steps;
    std::vector<double> widths;
    std::vector<double> linear;

    // The callbacks keep this recorder's address, so it must stay in place and outlive the
    // animation. Progress enters the step list only at 1, which keeps that list independent of the
    // number of frames.
    HistoryColumnAnimation::Steps make()
    {
        HistoryColumnAnimation::Steps s;
        s.progress = [this](double, double t) {
            linear.push_back(t);
            if (t >= 1)
                steps << QStringLiteral("progress(1)");
        };
        s.landing = [this] { steps << QStringLiteral("landing"); };
        s.completion = [this] { steps << QStringLiteral("completion"); };
        s.applyRevealWidth = [this](double w) { widths.push_back(w); };
        s.narrowToTarget = [this] { steps << QStringLiteral("narrow"); };
        s.endReveal = [this] { steps << QStringLiteral("endReveal"); };
        return s;
    }
};
} // namespace

TEST(HistoryColumnAnimation, RevealsOnTheEasedCurveAndFinishesOnTheFrameAfterItLands)
{
    FakeClock clock;
    FakeFrameClock frames;
    Recorder r;
    HistoryColumnAnimation animation(frames, clock);
    // 200 ms at 60 frames a second is 12 frames, so a tick moves t by 1/12.
    animation.start(true, 600, 800, 200ms, r.make());
    for (int i = 0; i < 12; ++i)
        frames.tick(FrameClock::Seconds(1.0 / 60));
    ASSERT_EQ(r.widths.size(), 12u);
    // Below one half the curve is 2t²: 2 × (1/12)² = 1/72 of the 200 px, about 602.78.
    EXPECT_DOUBLE_EQ(r.widths.front(), 600 + 200 * 2 * (1.0 / 12) * (1.0 / 12)); // one frame: t = 1/12
    EXPECT_NEAR(r.widths[5], 700, 1e-6); // half way
    EXPECT_DOUBLE_EQ(r.widths.back(), 800);
    EXPECT_TRUE(animation.isRunning()) << "it finishes on the frame after the last";
    frames.tick();
    EXPECT_FALSE(animation.isRunning());
    EXPECT_EQ(r.steps, (QStringList{"progress(1)", "endReveal", "completion"})) << "no landing when expanding";
    EXPECT_FALSE(frames.isTicking());
}

TEST(HistoryColumnAnimation, DroppedFramesAdvanceByTwoIntervalsAndAStallEndsWithinThreeDurations)
{
    FakeClock clock;
    FakeFrameClock frames;
    Recorder r;
    HistoryColumnAnimation animation(frames, clock);
    animation.start(false, 800, 600, 300ms, r.make());
    frames.tick(FrameClock::Seconds(1.0 / 60));
    frames.stall(100ms); // frames dropped: the next counts two intervals at most
    frames.tick(FrameClock::Seconds(1.0 / 60));
    ASSERT_EQ(r.linear.size(), 2u);
    // One interval is (1/60) / 0.3 = 1/18 of the way. The 100 ms gap alone would be a third, but
    // two intervals add only 1/9, so the column does not jump.
    EXPECT_NEAR(r.linear[1], r.linear[0] + (2.0 / 60) / 0.3, 1e-9);

    // Three durations are 900 ms. Beyond that the limit of two intervals no longer holds, and the
    // next frame goes straight to the target.
    frames.stall(1s); // longer than three durations without a frame
    frames.tick(FrameClock::Seconds(1.0 / 60));
    EXPECT_DOUBLE_EQ(r.widths.back(), 600);
    frames.tick();
    EXPECT_EQ(r.steps, (QStringList{"progress(1)", "landing", "narrow", "endReveal", "completion"}));
}

TEST(HistoryColumnAnimation, EveryOtherEndRunsTheCompletionExactlyOnce)
{
    struct Case {
        const char* what;
        // Takes the pointer itself by reference, so that a case can destroy the animation.
        std::function<void(std::unique_ptr<HistoryColumnAnimation>&, FakeClock&)> end;
    };
    const Case cases[] = {
        {"completed at once (hide)",
            [](auto& a, FakeClock&) {
                a->complete();
                a->complete();
            }},
        {"destroyed mid-way", [](auto& a, FakeClock&) { a.reset(); }},
        {"the frame clock stops ticking", [](auto&, FakeClock& c) { c.advance(10s); }},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        FakeFrameClock frames;
        Recorder r;
        auto animation = std::make_unique<HistoryColumnAnimation>(frames, clock);
        animation->start(false, 800, 600, 300ms, r.make());
        frames.tick();
        c.end(animation, clock);
        EXPECT_EQ(r.steps.count(QStringLiteral("completion")), 1) << c.what;
        // Cut short, the collapse steps come before progress(1); in a natural landing progress(1)
        // was already reported one frame earlier. Completion is last either way.
        EXPECT_EQ(r.steps, (QStringList{"landing", "narrow", "endReveal", "progress(1)", "completion"})) << c.what;
        EXPECT_FALSE(frames.isTicking()) << c.what;
        EXPECT_EQ(clock.pendingTimers(), 0u) << c.what;
        // Null after the case that destroyed it; for the others a late complete() must add
        // nothing.
        if (animation)
            animation->complete();
        EXPECT_EQ(r.steps.count(QStringLiteral("completion")), 1) << c.what;
    }
}
