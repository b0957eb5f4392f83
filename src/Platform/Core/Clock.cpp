#include "Platform/Core/Clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
Clock* installedClock = nullptr;
}

Clock& Clock::shared()
{
    static SystemClock systemClock;
    return installedClock ? *installedClock : systemClock;
}

void Clock::setShared(Clock* clock)
{
    installedClock = clock;
}

struct SystemClock::Timers {
    QElapsedTimer elapsed;
    TimerId nextId = 1;
    QHash<TimerId, QPointer<QTimer>> pending;
};

SystemClock::SystemClock()
    : timers_(new Timers)
{
    timers_->elapsed.start();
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
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, action = std::move(action)] {
        timers_->pending.remove(id);
        timer->deleteLater();
        action();
    });
    timers_->pending.insert(id, timer);
    // QTimer keeps an int of milliseconds: a longer delay would wrap around.
    timer->start(std::clamp(delay, std::chrono::milliseconds(0), longestDelay));
    return id;
}

void SystemClock::cancel(TimerId id)
{
    if (QPointer<QTimer> timer = timers_->pending.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}
