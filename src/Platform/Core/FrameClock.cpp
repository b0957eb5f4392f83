/*
 * Keeps a set of listeners and calls each of them once per frame. The base class owns the listener
 * map and starts ticking with the first listener and stops with the last. The timer clock supplies
 * the ticks: its timeout builds a frame from the current time plus one refresh interval and hands
 * it to deliver(). Frames and now() read one process-wide monotonic timer, so their times can be
 * compared directly.
 */
#include "Platform/Core/FrameClock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <vector>

namespace {
FrameClock* installedClock = nullptr;
constexpr double fallbackRefreshRate = 60.0;

QElapsedTimer& continuousClock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer;
}
} // namespace

FrameClock::~FrameClock()
{
    // A destroyed clock must not stay installed; shared() then falls back to the timer clock.
    if (installedClock == this)
        installedClock = nullptr;
}

FrameClock::Token FrameClock::addListener(Listener listener)
{
    const Token token = nextToken_++;
    // Read before the insertion, because isTicking() only tests whether the map is empty.
    const bool wasTicking = isTicking();
    listeners_.emplace(token, std::move(listener));
    if (!wasTicking)
        startTicking();
    return token;
}

void FrameClock::removeListener(Token token)
{
    if (listeners_.erase(token) && listeners_.empty())
        stopTicking();
}

void FrameClock::deliver(const Frame& frame)
{
    // Snapshot of the tokens: a listener added during this frame waits for the next one, and
    // changes to the map cannot upset the loop.
    std::vector<Token> tokens;
    tokens.reserve(listeners_.size());
    for (const auto& [token, listener] : listeners_)
        tokens.push_back(token);
    for (const Token token : tokens) {
        // A listener may remove others (or itself) while the frame runs.
        const auto found = listeners_.find(token);
        if (found == listeners_.end())
            continue;
        // Called through a copy, so a listener that removes itself does not destroy the function
        // still running.
        const Listener listener = found->second;
        listener(frame);
    }
}

FrameClock& FrameClock::shared()
{
    if (installedClock)
        return *installedClock;
    static TimerFrameClock clock;
    return clock;
}

void FrameClock::setShared(FrameClock* clock)
{
    installedClock = clock;
}

struct TimerFrameClock::Timer {
    QTimer timer;
};

TimerFrameClock::TimerFrameClock()
    : timer_(new Timer)
{
    timer_->timer.setTimerType(Qt::PreciseTimer);
    connect(&timer_->timer, &QTimer::timeout, this, &TimerFrameClock::tick);
}

TimerFrameClock::~TimerFrameClock()
{
    delete timer_;
}

FrameClock::Seconds TimerFrameClock::now() const
{
    return std::chrono::nanoseconds(continuousClock().nsecsElapsed());
}

FrameClock::Seconds TimerFrameClock::interval() const
{
    const QScreen* screen =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : fallbackRefreshRate;
    return Seconds(1.0 / rate);
}

void TimerFrameClock::startTicking()
{
    // The timer takes whole milliseconds: at 60 Hz the interval of 16.67 ms rounds to 17, while
    // frames still carry 16.67 as their duration.
    timer_->timer.start(std::chrono::milliseconds(std::lround(interval() / std::chrono::milliseconds(1))));
}

void TimerFrameClock::stopTicking()
{
    timer_->timer.stop();
}

void TimerFrameClock::tick()
{
    const Seconds step = interval();
    const Seconds shown = now();
    Frame frame;
    frame.timestamp = shown;
    frame.targetTimestamp = shown + step;
    frame.duration = step;
    deliver(frame);
}
