#include "Platform/Core/SerialExecutor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

TEST(SerialExecutor, RunsJobsOneAtATimeInOrderOffTheCallingThread)
{
    std::vector<int> order;
    std::atomic<int> running{0};
    bool overlapped = false;
    bool onCallerThread = false;
    const auto caller = std::this_thread::get_id();
    {
        SerialExecutor executor(QStringLiteral("test"));
        for (int i = 0; i < 50; ++i) {
            executor.post([&, i] {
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
