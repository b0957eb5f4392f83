#pragma once

#include <QObject>

#include <functional>

// Runs work once, the next time the main event loop is about to wait for
// events: after everything the current turn queued, repaints included.
// Main thread only. The panel's services hold the real one; tests hand a
// fake that runs the work by hand.
class BeforeWaitScheduler {
public:
    virtual ~BeforeWaitScheduler() = default;

    virtual void runOnceBeforeWaiting(std::function<void()> work) = 0;
};

// The real scheduler, on QAbstractEventDispatcher::aboutToBlock of the main
// thread. Work still waiting when it is destroyed never runs.
class DispatcherBeforeWaitScheduler final : public BeforeWaitScheduler {
public:
    void runOnceBeforeWaiting(std::function<void()> work) override;

private:
    // The context of the connections, which go with it.
    QObject connections_;
};
