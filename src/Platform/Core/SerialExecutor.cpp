#include "Platform/Core/SerialExecutor.h"

#include <algorithm>
#include <vector>

#include <pthread.h>

namespace {
// Every executor alive. Never destroyed, so an executor may go at any time.
std::mutex registryMutex;
std::vector<SerialExecutor*>& registry()
{
    static auto* executors = new std::vector<SerialExecutor*>;
    return *executors;
}
} // namespace

SerialExecutor::SerialExecutor(QString name)
    : name_(std::move(name))
    , thread_([this] { run(); })
{
    std::lock_guard lock(registryMutex);
    registry().push_back(this);
}

SerialExecutor::~SerialExecutor()
{
    {
        std::lock_guard lock(registryMutex);
        std::erase(registry(), this);
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void SerialExecutor::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (shutDown_)
            return; // the job goes once the lock is let go
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialExecutor::shutDown()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        shutDown_ = stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_one();
    // Outside the lock: a dropped job's cancelled promise may wake code that posts again.
    dropped.clear();
    if (thread_.joinable() && !isCurrent())
        thread_.join();
}

void SerialExecutor::shutDownAll()
{
    const auto executors = [] {
        std::lock_guard lock(registryMutex);
        return registry();
    };
    for (bool hadWork = true; hadWork;) {
        hadWork = false;
        for (SerialExecutor* executor : executors())
            hadWork = executor->waitUntilIdle() || hadWork;
    }
    for (SerialExecutor* executor : executors())
        executor->shutDown();
}

bool SerialExecutor::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    const bool hadWork = busy_ || !jobs_.empty();
    idle_.wait(lock, [this] { return !busy_ && jobs_.empty(); });
    return hadWork;
}

bool SerialExecutor::isCurrent() const
{
    return std::this_thread::get_id() == thread_.get_id();
}

void SerialExecutor::run()
{
    // Named for what runs on it, so a thread list or profile tells the
    // actors apart (the system keeps 15 bytes of a name).
    pthread_setname_np(pthread_self(), name_.toUtf8().left(15).constData());
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        job();
        job = nullptr;
        std::lock_guard lock(mutex_);
        busy_ = false;
        idle_.notify_all();
    }
}
