#include "Platform/Desktop/SingleInstance.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <future>

TEST(SingleInstance, OnlyOneHolderAndTheSecondSeesTheFirst)
{
    TempDir dir;
    SingleInstance first(dir.path());
    SingleInstance second(dir.path());
    EXPECT_FALSE(second.isAnotherCopyRunning());
    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.isAnotherCopyRunning());
    EXPECT_FALSE(first.isAnotherCopyRunning());
    EXPECT_EQ(QFileInfo(first.lockPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
}

TEST(SingleInstance, ALaterCopyAsksTheRunningOneToQuitThroughItsSocket)
{
    TempDir dir;
    SingleInstance running(dir.path());
    ASSERT_TRUE(running.acquire());
    ASSERT_TRUE(running.listen());
    EXPECT_EQ(QFileInfo(running.socketPath()).permissions()
            & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
        0);
    QSignalSpy quit(&running, &SingleInstance::quitRequested);

    SingleInstance later(dir.path());
    // The request blocks for the answer, so it runs beside the event loop that answers it.
    auto answered = std::async(std::launch::async, [&later] { return later.requestQuitOfOtherCopy(3000); });
    while (answered.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(answered.get());
    EXPECT_EQ(quit.size(), 1);
}

TEST(SingleInstance, NoRunningCopyMeansNoQuitAnswer)
{
    TempDir dir;
    SingleInstance alone(dir.path());
    EXPECT_FALSE(alone.requestQuitOfOtherCopy(200));
}
