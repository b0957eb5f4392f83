/*
 * Checks that thenWhileAlive runs a continuation on the main thread with a future's value, passes
 * what it returns on as a new future, and skips it once the receiver is gone. Each test starts a
 * promise by hand, attaches the continuation while the promise is still open, finishes it from a
 * second thread and then runs the event loop until the returned future ends.
 */
#include "Platform/Core/FutureContinuation.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThread>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// A future finished from another thread, as background work finishes it.
template <typename T> void finishElsewhere(QPromise<T>& promise, T value)
{
    // The join means the promise is finished when the caller goes on, and it lets the thread use
    // the caller's promise by reference.
    std::thread([&promise, value] {
        promise.addResult(value);
        promise.finish();
    }).join();
}

} // namespace

TEST(FutureContinuation, RunsOnTheGuiThreadWithTheValueAndGivesItsResult)
{
    QPromise<int> promise;
    promise.start();
    QObject receiver;
    QThread* ranOn = nullptr;
    QFuture<QString> shown = thenWhileAlive(promise.future(), &receiver, [&](int value) {
        ranOn = QThread::currentThread();
        return QString::number(value * 2);
    });
    finishElsewhere(promise, 21);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isFinished(); }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(shown.result(), QStringLiteral("42"));
}

TEST(FutureContinuation, AReceiverGoneBeforeTheResultSkipsTheContinuation)
{
    QPromise<int> promise;
    promise.start();
    auto receiver = std::make_unique<QObject>();
    bool ran = false;
    QFuture<QString> shown = thenWhileAlive(promise.future(), receiver.get(), [&](int) {
        ran = true;
        return QStringLiteral("shown");
    });
    receiver.reset();
    finishElsewhere(promise, 1);
    // The returned future has to finish although nothing ran, or a caller waiting for it would
    // hang; its result is then an empty string.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isFinished(); }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(shown.result().isEmpty());
}

TEST(FutureContinuation, AVoidFutureContinuesLikeAValue)
{
    QPromise<void> promise;
    promise.start();
    QObject receiver;
    int runs = 0;
    QFuture<void> done = thenWhileAlive(promise.future(), &receiver, [&] { ++runs; });
    std::thread([&promise] { promise.finish(); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }));
    EXPECT_EQ(runs, 1);
}
