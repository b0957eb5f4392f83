/*
 * Checks an executor that runs its jobs one after another on a thread of its own. A posted job
 * gives nothing back, a submitted one gives a future. The ways to stop differ: the destructor and
 * shutDownAll run what is queued, while shutDown lets the running job end and drops the rest,
 * whose futures end as canceled.
 */
#include "Platform/Core/SerialExecutor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

TEST(SerialExecutor, RunsJobsOneAtATimeInOrderOffTheCallingThread)
{
    // A plain vector is enough: jobs must not overlap, and the test reads it only after the
    // destructor has drained the queue.
    std::vector<int> order;
    std::atomic<int> running{0};
    bool overlapped = false;
    bool onCallerThread = false;
    const auto caller = std::this_thread::get_id();
    {
        SerialExecutor executor(QStringLiteral("test"));
        for (int i = 0; i < 50; ++i) {
            executor.post([&, i] {
                // fetch_add returns the count before adding: 0 for a job that is alone, 1 or more
                // while another is between here and its fetch_sub.
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                onCallerThread |= std::this_thread::get_id() == caller;
                order.push_back(i);
                running.fetch_sub(1);
            });
        }
    } // the destructor drains the queue
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(onCallerThread);
}

TEST(SerialExecutor, SubmitDeliversTheResultToAContinuationOnTheMainThread)
{
    SerialExecutor executor(QStringLiteral("test"));
    QObject context;
    int result = 0;
    QThread* continuationThread = nullptr;
    bool ranOnExecutor = false;
    executor
        .submit([&] {
            ranOnExecutor = executor.isCurrent();
            return 6 * 7;
        })
        .then(&context, [&](int value) {
            result = value;
            continuationThread = QThread::currentThread();
        });
    QElapsedTimer wait;
    wait.start();
    while (result == 0 && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(ranOnExecutor);
    EXPECT_EQ(continuationThread, QCoreApplication::instance()->thread());
    EXPECT_FALSE(executor.isCurrent());
}

TEST(SerialExecutor, ShuttingDownLetsTheRunningJobEndAndDropsTheQueuedAndTheLaterJobs)
{
    SerialExecutor executor(QStringLiteral("test"));
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> runningEnded{false};
    std::atomic<bool> droppedJobRan{false};
    executor.post([&] {
        started.set_value();
        release.get_future().wait();
        runningEnded = true;
    });
    QFuture<void> queued = executor.submit([&] { droppedJobRan = true; });
    // Without this wait shutDown could come before the first job has begun and drop it too.
    started.get_future().wait();
    // The running job may end only once the queued one is dropped.
    std::thread releaser([&] {
        // A canceled future counts as finished, so this returns once the job is dropped. If
        // shutDown waited for the running job before dropping the queue, neither could go on.
        queued.waitForFinished();
        release.set_value();
    });
    executor.shutDown();
    releaser.join();
    EXPECT_TRUE(runningEnded);
    EXPECT_TRUE(queued.isCanceled());
    EXPECT_FALSE(droppedJobRan);
    // Posted once shut down: dropped at once, and no one waits for it.
    EXPECT_TRUE(executor.submit([] { return 1; }).isCanceled());
}

TEST(SerialExecutor, AtQuitEveryExecutorRunsWhatItHasAlsoWorkOneGivesAnotherThenAllStop)
{
    SerialExecutor first(QStringLiteral("first"));
    SerialExecutor second(QStringLiteral("second"));
    std::atomic<int> answer{0};
    // A job that asks another executor and waits for its answer, as the
    // detectors do: that executor must still run when it asks.
    first.post([&] { answer = second.submit([] { return 42; }).result(); });
    // Queued behind the job above on the same executor, so it finds 42 and makes 43; dropping it
    // would leave 42.
    first.post([&] { answer = answer + 1; });
    SerialExecutor::shutDownAll();
    EXPECT_EQ(answer, 43);
    EXPECT_TRUE(first.submit([] { return 1; }).isCanceled());
    EXPECT_TRUE(second.submit([] { return 1; }).isCanceled());
}
