#include "Platform/Core/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include <sys/timerfd.h>
#include <unistd.h>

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

namespace {
// A wall-clock alarm: a timer of the kernel's real-time clock set for an
// absolute time, which the kernel moves with every setting of the clock and
// which comes due when a sleep of the system passed it.
class WallClockAlarm final {
public:
    // False when the kernel gave no timer.
    bool arm(const QDateTime& when, std::function<void()> action, QObject* parent)
    {
        fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ < 0)
            return false;
        const qint64 ms = std::max<qint64>(when.toMSecsSinceEpoch(), 1); // 0 would disarm it
        itimerspec due{};
        due.it_value.tv_sec = static_cast<time_t>(ms / 1000);
        due.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000;
        if (timerfd_settime(fd_, TFD_TIMER_ABSTIME, &due, nullptr) != 0)
            return false;
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read, parent);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, parent, std::move(action));
        return true;
    }
    // May run inside the notifier's own signal: the notifier goes later.
    ~WallClockAlarm()
    {
        if (notifier_) {
            notifier_->setEnabled(false);
            notifier_.release()->deleteLater();
        }
        if (fd_ >= 0)
            close(fd_);
    }

private:
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
} // namespace

// Every pending delay is a timer of the event dispatcher on this one
// object, so arming one makes no QTimer object. Actions are keyed by ids of
// our own, which are never reused as the dispatcher's are.
struct SystemClock::Timers final : QObject {
    QElapsedTimer elapsed;
    TimerId nextId = 1;
    QHash<TimerId, int> dispatcherIds;
    QHash<int, std::pair<TimerId, std::function<void()>>> pending;
    std::unordered_map<TimerId, std::unique_ptr<WallClockAlarm>> alarms;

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

Clock::TimerId SystemClock::scheduleAt(const QDateTime& when, std::function<void()> action)
{
    auto alarm = std::make_unique<WallClockAlarm>();
    const TimerId id = timers_->nextId++;
    const bool armed = alarm->arm(
        when,
        [this, id, action] {
            // Taken first: the action may arm the next alarm.
            const auto alarm = timers_->alarms.extract(id);
            action();
        },
        timers_);
    if (armed) {
        timers_->alarms.emplace(id, std::move(alarm));
        return id;
    }
    // Without a kernel timer, the continuous clock stands in (it misses a
    // setting of the clock and stands still while the system sleeps).
    const auto delay = std::chrono::milliseconds(std::max<qint64>(now().msecsTo(when), 0));
    return scheduleOnce(delay, std::move(action));
}

void SystemClock::cancel(TimerId id)
{
    timers_->alarms.erase(id);
    const auto found = timers_->dispatcherIds.constFind(id);
    if (found == timers_->dispatcherIds.constEnd())
        return;
    timers_->killTimer(*found);
    timers_->pending.remove(*found);
    timers_->dispatcherIds.erase(found);
}
