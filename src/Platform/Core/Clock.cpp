#include "Platform/Core/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimerEvent>

#include <algorithm>

namespace {
Clock* installedClock = nullptr;
}

Clock& Clock::shared()
{
    // Never destroyed: the actions still pending at exit, and what they
    // hold, are not torn down after the objects they refer to.
    static SystemClock* const systemClock = new SystemClock;
    return installedClock ? *installedClock : *systemClock;
}

void Clock::setShared(Clock* clock)
{
    installedClock = clock;
}

// Every pending action is a timer of the event dispatcher on this one
// object, so arming one makes no QTimer object. Actions are keyed by ids of
// our own, which are never reused as the dispatcher's are.
struct SystemClock::Timers final : QObject {
    QElapsedTimer elapsed;
    TimerId nextId = 1;
    QHash<TimerId, int> dispatcherIds;
    QHash<int, std::pair<TimerId, std::function<void()>>> pending;

    void timerEvent(QTimerEvent* event) override
    {
        const int dispatcherId = event->timerId();
        killTimer(dispatcherId);
        auto [id, action] = pending.take(dispatcherId);
        dispatcherIds.remove(id);
        if (action)
            action();
    }
};

SystemClock::SystemClock()
    : timers_(new Timers)
{
    timers_->elapsed.start();
    // Timers run on the main thread, whichever thread asked for the clock first.
    if (QCoreApplication* app = QCoreApplication::instance(); app && timers_->thread() != app->thread())
        timers_->moveToThread(app->thread());
}

SystemClock::~SystemClock()
{
    delete timers_;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

std::chrono::milliseconds SystemClock::uptime() const
{
    return std::chrono::milliseconds(timers_->elapsed.elapsed());
}

Clock::TimerId SystemClock::scheduleOnce(std::chrono::milliseconds delay, std::function<void()> action)
{
    const TimerId id = timers_->nextId++;
    // The dispatcher keeps an int of milliseconds: a longer delay would wrap around.
    const int dispatcherId =
        timers_->startTimer(std::clamp(delay, std::chrono::milliseconds(0), longestDelay), Qt::PreciseTimer);
    if (dispatcherId == 0)
        return id;
    timers_->dispatcherIds.insert(id, dispatcherId);
    timers_->pending.insert(dispatcherId, {id, std::move(action)});
    return id;
}

void SystemClock::cancel(TimerId id)
{
    const auto found = timers_->dispatcherIds.constFind(id);
    if (found == timers_->dispatcherIds.constEnd())
        return;
    timers_->killTimer(*found);
    timers_->pending.remove(*found);
    timers_->dispatcherIds.erase(found);
}
