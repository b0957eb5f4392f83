#pragma once

#include <functional>

// Runs work once, the next time the main event loop is about to wait for
// events: after everything the current turn queued, repaints included.
// Main thread only. Tests install a fake that runs the work by hand.
class BeforeWaitScheduler {
public:
    virtual ~BeforeWaitScheduler() = default;

    virtual void runOnceBeforeWaiting(std::function<void()> work) = 0;

    // The scheduler in use: the event dispatcher's unless a test installed another.
    static BeforeWaitScheduler& shared();
    // Installs scheduler as the shared one (nullptr restores the real one).
    static void setShared(BeforeWaitScheduler* scheduler);
};

// The real scheduler, on QAbstractEventDispatcher::aboutToBlock of the main thread.
class DispatcherBeforeWaitScheduler final : public BeforeWaitScheduler {
public:
    void runOnceBeforeWaiting(std::function<void()> work) override;
};

// BeforeWaitScheduler::shared().runOnceBeforeWaiting(work).
void runOnceBeforeRunLoopWaits(std::function<void()> work);
