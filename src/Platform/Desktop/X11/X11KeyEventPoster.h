#pragma once

#include "Platform/Desktop/KeyEventPoster.h"

#include <QByteArray>

struct _XDisplay;

// Keystrokes through the X server's XTest extension: the server treats them
// as typed on the keyboard and delivers them to the focused window. Opens
// its own connection to $DISPLAY (or to the display given); without one, or
// without XTest, nothing is available.
class X11KeyEventPoster final : public KeyEventPoster {
public:
    explicit X11KeyEventPoster(const QByteArray& display = {});
    ~X11KeyEventPoster() override;
    X11KeyEventPoster(const X11KeyEventPoster&) = delete;
    X11KeyEventPoster& operator=(const X11KeyEventPoster&) = delete;

    bool isAvailable() const override { return display_ != nullptr; }
    bool post(Chord chord) override;

private:
    void fakeKey(unsigned keycode, bool press);

    _XDisplay* display_ = nullptr;
};
