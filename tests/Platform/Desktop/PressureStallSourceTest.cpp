/*
 * Checks that a stall trigger is passed on as a memory pressure level through the shared
 * MemoryPressure object. Pipes stand in for the kernel's triggers: writing a byte makes the
 * watched end readable, which fires the notifier for that level.
 */
#include "Platform/Desktop/Linux/PressureStallSource.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

// A stall reported on a trigger reaches the caches as that trigger's level.
TEST(PressureStallSource, ATriggerThatFiresPostsItsLevel)
{
    QSignalSpy posted(&MemoryPressure::shared(), &MemoryPressure::pressure);
    PressureStallSource source;
    int warning[2];
    int critical[2];
    ASSERT_EQ(::pipe2(warning, O_NONBLOCK | O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(critical, O_NONBLOCK | O_CLOEXEC), 0);
    // The notifier type is given explicitly because a pipe announces itself as readable.
    source.watch(warning[0], MemoryPressure::Level::Warning, QSocketNotifier::Read);
    source.watch(critical[0], MemoryPressure::Level::Critical, QSocketNotifier::Read);
    EXPECT_TRUE(source.isRunning());

    ASSERT_EQ(::write(critical[1], "x", 1), 1);
    // Waiting for the critical level before writing the warning fixes the order of the two
    // signals, which the checks below rely on.
    ASSERT_TRUE(posted.wait(5000));
    ASSERT_EQ(::write(warning[1], "x", 1), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.size() == 2; }, 5000));
    EXPECT_EQ(posted.at(0).at(0).value<MemoryPressure::Level>(), MemoryPressure::Level::Critical);
    EXPECT_EQ(posted.at(1).at(0).value<MemoryPressure::Level>(), MemoryPressure::Level::Warning);

    source.stop();
    EXPECT_FALSE(source.isRunning());
    for (int fd : {warning[1], critical[1]})
        ::close(fd);
}

TEST(PressureStallSource, AMissingPressureFileGivesNoSource)
{
    PressureStallSource source;
    EXPECT_FALSE(source.start(QStringLiteral("/nonexistent/pressure/memory")));
    EXPECT_FALSE(source.isRunning());
}
