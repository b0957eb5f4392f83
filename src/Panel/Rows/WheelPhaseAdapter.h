#pragma once

#include "Panel/Rows/SwipeScrollEvent.h"
#include "Platform/Core/Clock.h"

#include <QPoint>

#include <chrono>
#include <functional>

// Gives wheel events the phases of a touchpad gesture. X11 delivers a
// touchpad's two-finger scroll as plain wheel events, so the phases are
// made up from timing: a gesture begins with the first step after a pause,
// ends once no step came for `endGap`, and the decaying tail of steps that
// some drivers add after the fingers lift is momentum. Steps in whole
// notches without pixel deltas come from a mouse wheel and keep no phase.
// Where the platform reports phases itself they are passed on as they are.
// Timing runs on the clock given (a fake in tests). Main thread only.
class WheelPhaseAdapter {
public:
    // Receives each step; returns true to let the real event through.
    using Sink = std::function<bool(const SwipeScrollEvent&)>;

    static constexpr std::chrono::milliseconds endGap{80};
    // Points moved per notch (120 units) of a touchpad's smooth scroll.
    static constexpr qreal pointsPerNotch = 15;
    // The tail starts after this many shrinking steps in a row below half
    // the gesture's largest step.
    static constexpr int decayRun = 4;

    WheelPhaseAdapter(Clock& clock, Sink sink);
    ~WheelPhaseAdapter();
    WheelPhaseAdapter(const WheelPhaseAdapter&) = delete;
    WheelPhaseAdapter& operator=(const WheelPhaseAdapter&) = delete;

    // One wheel event: its angle delta (units of 1/8 degree), pixel delta
    // (null when the device gives none) and the platform's phase. Returns
    // whether the event goes on to its receiver.
    bool feed(QPoint angleDelta, QPoint pixelDelta, Qt::ScrollPhase phase);

    // A classic mouse wheel's step: no phase, whole notches, no pixel delta.
    static bool isMouseWheel(QPoint angleDelta, QPoint pixelDelta, Qt::ScrollPhase phase);

    bool isInGesture() const { return state_ == State::fingers; }
    bool isInMomentum() const { return state_ == State::momentum; }

private:
    enum class State { idle, fingers, momentum };

    bool feedPhased(const SwipeScrollEvent& step, Qt::ScrollPhase phase);
    bool feedTouchpad(qreal dx, qreal dy);
    bool send(SwipeScrollEvent::Phase phase, SwipeScrollEvent::Phase momentum, qreal dx = 0, qreal dy = 0);
    void armEnd();
    void endNow();

    Clock& clock_;
    Sink sink_;
    State state_ = State::idle;
    qreal lastMagnitude_ = 0;
    qreal peakMagnitude_ = 0;
    int shrinking_ = 0;
    Clock::TimerId endTimer_ = 0;
};
