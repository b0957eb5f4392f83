#pragma once

#include "Platform/Core/FrameClock.h"

// How a change of the swipe state is carried to the screen: at once, along
// an ease-out curve of a fixed length, or by a damped spring (response: the
// period of the undamped spring; damping: the fraction of
// critical damping). A value type; the rows read it from the swipe tracker
// while a change is applied.
struct SwipeAnimation {
    enum class Kind { none, easeOut, spring };

    Kind kind = Kind::none;
    FrameClock::Seconds duration{}; // easeOut
    FrameClock::Seconds response{}; // spring
    double damping = 0; // spring

    static SwipeAnimation immediate() { return {}; }
    static SwipeAnimation easeOut(FrameClock::Seconds duration) { return {Kind::easeOut, duration, {}, 0}; }
    static SwipeAnimation spring(FrameClock::Seconds response, double damping)
    {
        return {Kind::spring, {}, response, damping};
    }

    bool isImmediate() const { return kind == Kind::none; }
    friend bool operator==(const SwipeAnimation&, const SwipeAnimation&) = default;
};
