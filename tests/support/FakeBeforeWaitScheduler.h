#pragma once

#include "Panel/State/Staging/BeforeWaitScheduler.h"

#include <vector>

// Collects "before the event loop waits" work until the test says the loop
// is about to wait (runPending).
class FakeBeforeWaitScheduler final : public BeforeWaitScheduler {
public:
    void runOnceBeforeWaiting(std::function<void()> work) override;

    // Runs the work collected so far, in order; work added meanwhile waits
    // for the next call.
    void runPending();
    std::size_t pendingCount() const { return pending_.size(); }

private:
    std::vector<std::function<void()>> pending_;
};
