#pragma once

#include "Platform/Core/FrameClock.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// Fades a top-level window's opacity linearly to a target, paced by the
// frame clock. Starting a new fade replaces the running one without calling
// its completion. Without a compositing window manager opacity has no
// effect on screen, so the window shows or goes at the end of the fade.
class WindowFade {
public:
    WindowFade(QWidget& window, FrameClock& clock)
        : window_(&window)
        , clock_(&clock)
    {
    }
    ~WindowFade() { stop(); }
    WindowFade(const WindowFade&) = delete;
    WindowFade& operator=(const WindowFade&) = delete;

    // A duration of 0 or less sets the target at once and completes.
    void run(double targetOpacity, FrameClock::Seconds duration, std::function<void()> done = {});
    void stop();
    bool isRunning() const { return token_ != 0; }

private:
    void step(const FrameClock::Frame& frame);

    QPointer<QWidget> window_;
    FrameClock* clock_;
    FrameClock::Token token_ = 0;
    double from_ = 1;
    double to_ = 1;
    FrameClock::Seconds start_{};
    FrameClock::Seconds duration_{};
    std::function<void()> done_;
};
