#pragma once

// Synthetic keystrokes, as the user would type them, delivered to the window
// that has the keyboard focus. Main thread only.
class KeyEventPoster {
public:
    // The paste keystrokes the system sends.
    enum class Chord {
        controlV, // most applications
        controlShiftV, // terminal emulators
        shiftInsert, // terminals that paste the PRIMARY selection only
    };

    virtual ~KeyEventPoster() = default;

    // Whether keystrokes can be sent at all (the X server has XTest).
    virtual bool isAvailable() const = 0;
    // Presses and releases the chord: modifiers down, the key down and up,
    // modifiers up. Modifier keys the user still holds that are not part of
    // the chord are lifted for its duration and put back after it. False
    // when nothing could be sent.
    virtual bool post(Chord chord) = 0;

    // The layer in use: the X11 one unless a test installed another.
    static KeyEventPoster& shared();
    static void setShared(KeyEventPoster* poster);
};
