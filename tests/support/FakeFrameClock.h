#pragma once

#include "Platform/Core/FrameClock.h"

// A frame clock that ticks only when the test says so. Installs itself as
// FrameClock::shared() for its lifetime.
class FakeFrameClock final : public FrameClock {
public:
    FakeFrameClock();
    ~FakeFrameClock() override;

    double now() const override { return now_; }
    // Moves time forward by interval and delivers one frame at the new time.
    void tick(double interval = 1.0 / 60.0);
    // Moves time forward by seconds and delivers the frame that shows then.
    void frameAfter(double seconds);
    // Delivers frames of interval until seconds have passed or nobody listens.
    void run(double seconds, double interval = 1.0 / 60.0);
    // Moves time without delivering a frame (a stalled display).
    void stall(double seconds) { now_ += seconds; }
    int startCount() const { return starts_; }

protected:
    void startTicking() override { ++starts_; }
    void stopTicking() override { }

private:
    double now_ = 100.0;
    int starts_ = 0;
};
