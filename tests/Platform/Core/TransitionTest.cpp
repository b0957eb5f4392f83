#include "Platform/Core/Transition.h"
#include "support/FakeFrameClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(Transition, MovesAlongItsCurveAndStopsAtTheTarget)
{
    FakeFrameClock clock;
    Transition value(0);
    int changes = 0;
    QObject::connect(&value, &Transition::changed, [&] { ++changes; });
    value.animateTo(1, 200ms);
    EXPECT_TRUE(value.isRunning());
    EXPECT_EQ(value.value(), 0); // nothing moves before a frame

    clock.frameAfter(50ms); // a quarter of the time: ease-in-out is still slow
    EXPECT_GT(value.value(), 0.05);
    EXPECT_LT(value.value(), 0.25);
    clock.frameAfter(50ms); // half the time, half the way
    EXPECT_NEAR(value.value(), 0.5, 0.01);
    clock.frameAfter(150ms);
    EXPECT_EQ(value.value(), 1);
    EXPECT_FALSE(value.isRunning());
    EXPECT_FALSE(clock.isTicking());
    EXPECT_EQ(changes, 3);
}

TEST(Transition, ANewTargetStartsFromWhereTheValueIsNow)
{
    FakeFrameClock clock;
    Transition value(0);
    value.animateTo(1, 200ms, Transition::easeOut());
    clock.frameAfter(100ms);
    const qreal reached = value.value();
    ASSERT_GT(reached, 0.5); // ease-out is past half way at half the time

    value.animateTo(0, 200ms);
    clock.frameAfter(1ms);
    EXPECT_NEAR(value.value(), reached, 0.01);
    clock.frameAfter(200ms);
    EXPECT_EQ(value.value(), 0);
}

TEST(Transition, JumpsWithoutTimeOrWhenTheDesktopAsksForLessMotion)
{
    FakeFrameClock clock;
    Transition value(0);
    value.animateTo(1, 0ms); // on battery the callers give no time
    EXPECT_EQ(value.value(), 1);
    EXPECT_FALSE(clock.isTicking());

    clock.setMotionReduced(true);
    value.animateTo(0.25, 300ms);
    EXPECT_EQ(value.value(), 0.25);
    EXPECT_FALSE(value.isRunning());
}
