/*
 * Moves a hand-driven time forward and delivers one frame for each step.
 */
#include "support/FakeFrameClock.h"

FakeFrameClock::FakeFrameClock()
{
    FrameClock::setShared(this);
}

FakeFrameClock::~FakeFrameClock()
{
    FrameClock::setShared(nullptr);
}

void FakeFrameClock::tick(Seconds interval)
{
    now_ += interval;
    Frame frame;
    frame.timestamp = now_;
    frame.targetTimestamp = now_ + interval;
    frame.duration = interval;
    deliver(frame);
}

void FakeFrameClock::frameAfter(Seconds length)
{
    now_ += length;
    deliver({now_, now_, length});
}

void FakeFrameClock::run(Seconds length, Seconds interval)
{
    // Half an interval less keeps rounding from adding a frame: a length of three intervals ends
    // at 2.5, giving three ticks.
    const Seconds end = now_ + length - interval / 2;
    while (isTicking() && now_ < end)
        tick(interval);
}
