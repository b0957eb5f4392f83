/*
 * Checks that a post reaches only the observers of its name, within the call when made on the main
 * thread and through the event loop when made on a worker. An observer ends with its context
 * object or by its token; after either, one more post must leave the count as it was.
 */
#include "Platform/Core/NotificationCenter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

TEST(NotificationCenter, DeliversByNameAndStopsWithTheContext)
{
    NotificationCenter center;
    int panelShows = 0;
    QVariantMap lastInfo;
    auto context = std::make_unique<QObject>();
    center.addObserver(QStringLiteral("panelWillShow"), context.get(), [&](const QVariantMap& info) {
        ++panelShows;
        lastInfo = info;
    });
    int otherNames = 0;
    center.addObserver(QStringLiteral("panelDidHide"), nullptr, [&](const QVariantMap&) { ++otherNames; });

    center.post(QStringLiteral("panelWillShow"), {{QStringLiteral("tab"), 2}});
    EXPECT_EQ(panelShows, 1);
    EXPECT_EQ(lastInfo.value(QStringLiteral("tab")).toInt(), 2);
    EXPECT_EQ(otherNames, 0);

    context.reset();
    center.post(QStringLiteral("panelWillShow"));
    EXPECT_EQ(panelShows, 1);
}

TEST(NotificationCenter, ObserverMayRemoveItselfAndPostsFromWorkersArriveOnTheMainThread)
{
    NotificationCenter center;
    int calls = 0;
    // Declared ahead of the call because the observer captures it by reference and reads it only
    // when it runs, after addObserver has returned the token.
    NotificationCenter::Token token = 0;
    token = center.addObserver(QStringLiteral("volumesDidChange"), nullptr, [&](const QVariantMap&) {
        ++calls;
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        center.removeObserver(token);
    });
    std::thread worker([&] { center.post(QStringLiteral("volumesDidChange")); });
    worker.join();
    EXPECT_EQ(calls, 0); // queued until the main loop runs
    QElapsedTimer wait;
    wait.start();
    // The limit of 5 seconds turns a lost post into a failed count below instead of a hanging
    // test.
    while (calls == 0 && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    center.post(QStringLiteral("volumesDidChange"));
    EXPECT_EQ(calls, 1);
}
