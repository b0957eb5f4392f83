#pragma once

#include <QtGlobal>

// How a change of the swipe state is carried to the screen: at once, along
// an ease-out curve of a fixed length, or by a damped spring (response: the
// period of the undamped spring in seconds; damping: the fraction of
// critical damping). A value type; the rows read it from the swipe tracker
// while a change is applied.
struct SwipeAnimation {
    enum class Kind { none, easeOut, spring };

    Kind kind = Kind::none;
    double duration = 0; // easeOut
    double response = 0; // spring
    double damping = 0; // spring

    static SwipeAnimation immediate() { return {}; }
    static SwipeAnimation easeOut(double seconds) { return {Kind::easeOut, seconds, 0, 0}; }
    static SwipeAnimation spring(double response, double damping) { return {Kind::spring, 0, response, damping}; }

    bool isImmediate() const { return kind == Kind::none; }
    friend bool operator==(const SwipeAnimation&, const SwipeAnimation&) = default;
};
