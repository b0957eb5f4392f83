#pragma once

#include "Platform/Core/FrameClock.h"

// A frame clock that ticks only when the test says so. Installs itself as
// FrameClock::shared() for its lifetime.
class FakeFrameClock final : public FrameClock {
public:
    FakeFrameClock();
    ~FakeFrameClock() override;

    static constexpr Seconds frameInterval{1.0 / 60.0};

    Seconds now() const override { return now_; }
    // Moves time forward by interval and delivers one frame at the new time.
    void tick(Seconds interval = frameInterval);
    // Moves time forward by length and delivers the frame that shows then.
    void frameAfter(Seconds length);
    // Delivers frames of interval until length has passed or nobody listens.
    void run(Seconds length, Seconds interval = frameInterval);
    // Moves time without delivering a frame (a stalled display).
    void stall(Seconds length) { now_ += length; }
    int startCount() const { return starts_; }

protected:
    void startTicking() override { ++starts_; }
    void stopTicking() override { }

private:
    Seconds now_{100.0};
    int starts_ = 0;
};
