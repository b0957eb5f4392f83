#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>

// One worker thread with a job queue: the home of an actor. Jobs run one at a
// time in submission order. submit() returns a QFuture; attach a
// continuation with .then(context, ...) to come back to the main thread.
class SerialExecutor {
public:
    explicit SerialExecutor(QString name);
    // Runs the jobs already queued, then stops the thread.
    ~SerialExecutor();

    // Lets the running job end and drops the queued ones, then stops the
    // thread; from then on every job posted is dropped. A dropped job's
    // future is cancelled, so no one waits for it.
    void shutDown();
    // At quit, before the process's statics go, which a job still running on
    // an executor that is never destroyed would otherwise use: lets every
    // executor of the process run what it has, until none has work (a job
    // may give another executor work, or make one), then shuts them all
    // down, so no job waits on an executor that no longer runs. Main thread,
    // once no executor is destroyed elsewhere.
    static void shutDownAll();

    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    void post(std::function<void()> job);

    template <typename F> auto submit(F&& job) -> QFuture<std::invoke_result_t<F>>
    {
        using Result = std::invoke_result_t<F>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        post([promise, job = std::forward<F>(job)]() mutable {
            if constexpr (std::is_void_v<Result>) {
                job();
            } else {
                promise->addResult(job());
            }
            promise->finish();
        });
        return future;
    }

    // Whether the calling code runs on this executor's thread.
    bool isCurrent() const;
    const QString& name() const { return name_; }

private:
    void run();
    // Waits until the queue is empty and no job runs; whether there was work.
    bool waitUntilIdle();

    QString name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    bool shutDown_ = false;
    bool busy_ = false;
    std::thread thread_;
};
