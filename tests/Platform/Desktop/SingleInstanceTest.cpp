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

#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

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
    auto answered = std::async(std::launch::async, [&later] { return later.requestQuitOfOtherCopy(3000ms); });
    while (answered.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(answered.get());
    EXPECT_EQ(quit.size(), 1);
}

TEST(SingleInstance, NoRunningCopyMeansNoQuitAnswer)
{
    TempDir dir;
    SingleInstance alone(dir.path());
    EXPECT_FALSE(alone.requestQuitOfOtherCopy(200ms));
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

namespace {
sockaddr_un socketAddress(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return address;
}

// A listening socket at path that never accepts: a copy that is stopped.
struct StoppedListener {
    explicit StoppedListener(const QString& path)
    {
        const sockaddr_un address = socketAddress(path);
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd, 1), 0);
        // Fill its queue, as earlier requests do while it is stopped.
        for (int i = 0; i < 8; ++i) {
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address);
            clients.push_back(client);
        }
    }
    ~StoppedListener()
    {
        for (int client : clients)
            ::close(client);
        ::close(fd);
    }
    int fd = -1;
    std::vector<int> clients;
};
} // namespace

// connect() to a full queue blocks for as long as the other copy stays
// stopped; the request gives up at its deadline instead.
TEST(SingleInstance, ARequestToAStoppedCopyWithAFullQueueEndsAtItsDeadline)
{
    TempDir dir;
    SingleInstance later(dir.path());
    auto stopped = std::make_unique<StoppedListener>(later.socketPath());
    auto answered = std::async(std::launch::async, [&later] { return later.requestQuitOfOtherCopy(300ms); });
    const bool ended = answered.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    stopped.reset(); // ends a connect() that would wait for ever
    EXPECT_TRUE(ended);
    EXPECT_FALSE(answered.get());
}

// Idle connections (a stopped or hostile client) must not hold the running
// copy's main thread: a request behind eight of them is answered at once.
TEST(SingleInstance, IdleConnectionsDoNotHoldBackARequestBehindThem)
{
    TempDir dir;
    SingleInstance running(dir.path());
    ASSERT_TRUE(running.acquire());
    ASSERT_TRUE(running.listen());
    QSignalSpy quit(&running, &SingleInstance::quitRequested);
    const sockaddr_un address = socketAddress(running.socketPath());
    // Each idle connection held the old server for 500 ms: eight of them
    // made the request behind them miss its one second.
    SingleInstance later(dir.path());
    std::vector<int> idle;
    auto answered = std::async(std::launch::async, [&later, &idle, address] {
        for (int i = 0; i < 8; ++i) {
            idle.push_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            ::connect(idle.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
        return later.requestQuitOfOtherCopy(1000ms);
    });
    while (answered.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(answered.get());
    EXPECT_EQ(quit.size(), 1);
    for (int fd : idle)
        ::close(fd);
}

// Without XDG_RUNTIME_DIR the first folder sits under /tmp, where another
// user may make it first: the next one, private to this user, is used.
TEST(SingleInstance, ARefusedFolderGivesWayToTheNextOne)
{
    TempDir dir;
    const QString link = dir.file(QStringLiteral("squatted"));
    ASSERT_TRUE(QFile::link(dir.path(), link));
    const QString own = dir.file(QStringLiteral("cache/stovary-runtime"));
    SingleInstance instance(QStringList{link, own});
    EXPECT_FALSE(instance.directoryProblem().has_value());
    EXPECT_EQ(instance.directory(), own);
    ASSERT_EQ(instance.refusedDirectories().size(), 1);
    EXPECT_TRUE(instance.refusedDirectories().first().contains(link));
    EXPECT_EQ(QFileInfo(own).permissions()
            & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser | QFileDevice::ExeUser),
        0);
    EXPECT_TRUE(instance.acquire());
    EXPECT_EQ(SingleInstance(QStringList{link, own}).otherCopyProcessId(), qint64(::getpid()));

    SingleInstance nowhere(QStringList{link, link});
    EXPECT_TRUE(nowhere.directoryProblem().has_value());
    EXPECT_FALSE(nowhere.acquire());
}

// A copy that gave up on a stopped one leaves its request in the queue; the
// stopped copy, resumed, must not quit for it, or no copy would run.
TEST(SingleInstance, ARequestWhoseSenderGaveUpIsVoid)
{
    TempDir dir;
    SingleInstance running(dir.path());
    ASSERT_TRUE(running.acquire());
    ASSERT_TRUE(running.listen());
    QSignalSpy quit(&running, &SingleInstance::quitRequested);
    const sockaddr_un address = socketAddress(running.socketPath());
    const int abandoned = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(abandoned, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::send(abandoned, "quit\n", 5, MSG_NOSIGNAL), 5);
    ::close(abandoned);
    // A request that waits for its answer, queued behind the abandoned one.
    SingleInstance later(dir.path());
    auto answered = std::async(std::launch::async, [&later] { return later.requestQuitOfOtherCopy(3000ms); });
    while (answered.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(answered.get());
    EXPECT_EQ(quit.size(), 1) << "only the request that was waiting counts";
}
