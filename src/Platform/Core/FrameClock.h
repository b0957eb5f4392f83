#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

// One tick per displayed frame, for animations. A frame carries the
// timestamps of the frame just shown and of the one being prepared (on the
// continuous clock) and the nominal frame interval, so an
// animation can advance by what the screen really shows. The clock ticks
// only while someone listens. Main thread only; tests install a fake that
// they tick by hand.
class FrameClock : public QObject {
    Q_OBJECT
public:
    // Fractional seconds: frame times and the easing computed from them.
    using Seconds = std::chrono::duration<double>;
    struct Frame {
        Seconds timestamp{}; // when the previous frame was shown
        Seconds targetTimestamp{}; // when the frame being drawn will show
        Seconds duration{}; // nominal interval between frames
    };
    using Listener = std::function<void(const Frame&)>;
    using Token = std::uint64_t;

    ~FrameClock() override;

    // Calls listener on every frame until it is removed; starts the ticking.
    Token addListener(Listener listener);
    // Safe from inside a listener, also for the listener itself.
    void removeListener(Token token);
    bool isTicking() const { return !listeners_.empty(); }
    // The continuous clock, on the same scale as the frames.
    virtual Seconds now() const = 0;
    // The desktop asks for less motion: transitions jump to their end.
    bool isMotionReduced() const { return motionReduced_; }
    void setMotionReduced(bool reduced) { motionReduced_ = reduced; }

    // The clock in use: the display-paced one unless a test installed another.
    static FrameClock& shared();
    static void setShared(FrameClock* clock);

protected:
    // Delivers one frame to every listener present when it started.
    void deliver(const Frame& frame);
    virtual void startTicking() = 0;
    virtual void stopTicking() = 0;

private:
    std::map<Token, Listener> listeners_;
    Token nextToken_ = 1;
    bool motionReduced_ = false;
};

// Ticks with a precise timer at the primary screen's refresh rate (60 Hz
// when it reports none).
class TimerFrameClock final : public FrameClock {
    Q_OBJECT
public:
    TimerFrameClock();
    ~TimerFrameClock() override;

    Seconds now() const override;

protected:
    void startTicking() override;
    void stopTicking() override;

private:
    void tick();
    Seconds interval() const;

    struct Timer;
    Timer* timer_;
};
