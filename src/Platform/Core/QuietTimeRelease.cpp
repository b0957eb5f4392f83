/*
 * Runs a release step after a quiet time without use, moving each use to the main thread so that
 * the time and timer are touched only there.
 */
#include "Platform/Core/QuietTimeRelease.h"

#include <QCoreApplication>
#include <QThread>

QuietTimeRelease::QuietTimeRelease(std::chrono::milliseconds quietTime, std::function<void()> release)
    : quietTime_(quietTime)
    , release_(std::move(release))
{
    if (QCoreApplication* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

QuietTimeRelease::~QuietTimeRelease()
{
    // The pending callback holds this object's pointer, so it must not outlive it.
    if (timer_)
        Clock::shared().cancel(*timer_);
}

void QuietTimeRelease::noteUse()
{
    if (QThread::currentThread() == thread())
        noteUseHere();
    else
        QMetaObject::invokeMethod(this, &QuietTimeRelease::noteUseHere, Qt::QueuedConnection);
}

void QuietTimeRelease::noteUseHere()
{
    Clock& clock = Clock::shared();
    lastUse_ = clock.uptime();
    // One timer at a time: when it fires early (a use came meanwhile) it
    // waits out the rest of the quiet time.
    if (!timer_)
        timer_ = clock.scheduleOnce(quietTime_, [this] { timerFired(); });
}

void QuietTimeRelease::timerFired()
{
    Clock& clock = Clock::shared();
    const auto quietFor = clock.uptime() - lastUse_;
    // With 3 s of quiet time and uses at 0 s and 2 s, the timer fires at 3 s, waits 2 s more and
    // releases at 5 s.
    if (quietFor < quietTime_) {
        timer_ = clock.scheduleOnce(quietTime_ - quietFor, [this] { timerFired(); });
        return;
    }
    // Cleared first, so a use noted during the release starts a new timer.
    timer_.reset();
    release_();
}
