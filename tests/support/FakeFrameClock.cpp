#include "support/FakeFrameClock.h"

FakeFrameClock::FakeFrameClock()
{
    FrameClock::setShared(this);
}

FakeFrameClock::~FakeFrameClock()
{
    FrameClock::setShared(nullptr);
}

void FakeFrameClock::tick(double interval)
{
    now_ += interval;
    Frame frame;
    frame.timestamp = now_;
    frame.targetTimestamp = now_ + interval;
    frame.duration = interval;
    deliver(frame);
}

void FakeFrameClock::frameAfter(double seconds)
{
    now_ += seconds;
    deliver({now_, now_, seconds});
}

void FakeFrameClock::run(double seconds, double interval)
{
    const double end = now_ + seconds - interval / 2;
    while (isTicking() && now_ < end)
        tick(interval);
}
