/*
 * Queues callbacks and moves the queue aside before running it, so a callback can add work without
 * disturbing the loop.
 */
#include "support/FakeBeforeWaitScheduler.h"

void FakeBeforeWaitScheduler::runOnceBeforeWaiting(std::function<void()> work)
{
    pending_.push_back(std::move(work));
}

void FakeBeforeWaitScheduler::runPending()
{
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& work : due)
        work();
}
