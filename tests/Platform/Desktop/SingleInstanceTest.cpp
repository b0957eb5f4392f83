#include "Platform/Desktop/SingleInstance.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <future>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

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

// A copy that is stopped or hung never answers: the later one must not run
// beside it without the lock.
TEST(SingleInstance, ACopyThatDoesNotAnswerKeepsTheLockAndTheLaterOneGivesUp)
{
    TempDir dir;
    auto hung = std::make_unique<SingleInstance>(dir.path());
    ASSERT_TRUE(hung->acquire());
    SingleInstance later(dir.path());
    EXPECT_FALSE(later.takeOver(std::chrono::milliseconds(300)));
    EXPECT_FALSE(later.isAcquired());
    hung.reset();
    EXPECT_TRUE(later.takeOver(std::chrono::milliseconds(300)));
}

TEST(SingleInstance, ACopyThatAnswersHandsTheLockOver)
{
    TempDir dir;
    auto running = std::make_unique<SingleInstance>(dir.path());
    ASSERT_TRUE(running->acquire());
    ASSERT_TRUE(running->listen());
    QObject::connect(running.get(), &SingleInstance::quitRequested, [&running] { running.reset(); });
    SingleInstance later(dir.path());
    auto taken = std::async(std::launch::async, [&later] { return later.takeOver(std::chrono::seconds(5)); });
    while (taken.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(taken.get());
    EXPECT_FALSE(running);
}

// Without XDG_RUNTIME_DIR the folder sits in /tmp, where anyone may create it first.
TEST(SingleInstance, AFolderThatIsNoPrivateFolderOfThisUserIsRefused)
{
    TempDir dir;
    const QString own = dir.file(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkdir(own));
    ::chmod(QFile::encodeName(own).constData(), 0755);
    SingleInstance loose(own);
    EXPECT_FALSE(loose.directoryProblem().has_value());
    EXPECT_EQ(QFileInfo(own).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0) << "tightened";
    EXPECT_TRUE(loose.acquire());

    const QString link = dir.file(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(own, link));
    SingleInstance throughLink(link);
    EXPECT_TRUE(throughLink.directoryProblem().has_value());
    EXPECT_FALSE(throughLink.acquire());
    EXPECT_FALSE(throughLink.takeOver(std::chrono::milliseconds(100)));

    if (::getuid() != 0)
        return; // only the superuser can hand a folder to another user here
    const QString foreign = dir.file(QStringLiteral("foreign"));
    ASSERT_TRUE(QDir().mkdir(foreign));
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    SingleInstance others(foreign);
    ASSERT_TRUE(others.directoryProblem().has_value());
    EXPECT_TRUE(others.directoryProblem()->contains(QStringLiteral("another user")));
    EXPECT_FALSE(others.acquire());
    EXPECT_FALSE(QFileInfo::exists(foreign + QStringLiteral("/stovary.lock")));
}
