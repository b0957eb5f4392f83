/*
 * Checks a callback that runs once after 30 seconds without use, on a fake clock so that no test
 * really waits. A noted use starts the count again; one noted on another thread takes effect when
 * the main thread handles its events.
 */
#include "Platform/Core/QuietTimeRelease.h"

#include "support/FakeClock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <thread>

namespace {

using std::chrono::seconds;

class QuietTimeReleaseTest : public ::testing::Test {
protected:
    FakeClock clock;
    int releases = 0;
    // Declared last, so it is made after the clock and the counter and destroyed before them.
    QuietTimeRelease release{seconds(30), [this] { ++releases; }};
};

TEST_F(QuietTimeReleaseTest, ReleasesOnceTheQuietTimeHasPassedSinceTheLastUse)
{
    clock.advance(seconds(120));
    EXPECT_EQ(releases, 0); // never used: nothing to let go of

    release.noteUse();
    clock.advance(seconds(20));
    release.noteUse(); // the count starts again
    // This makes 49 seconds since the first use but 29 since the last, one short of the release.
    clock.advance(seconds(29));
    EXPECT_EQ(releases, 0);
    EXPECT_TRUE(release.isPending());
    clock.advance(seconds(1));
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(release.isPending());
    clock.advance(seconds(120));
    EXPECT_EQ(releases, 1); // once per quiet time

    release.noteUse(); // used again after the release: released again later
    clock.advance(seconds(30));
    EXPECT_EQ(releases, 2);
}

TEST_F(QuietTimeReleaseTest, AUseNotedOnAnotherThreadCountsOnceTheMainThreadTakesIt)
{
    std::thread([this] { release.noteUse(); }).join();
    EXPECT_FALSE(release.isPending());
    QCoreApplication::processEvents();
    ASSERT_TRUE(release.isPending());
    clock.advance(seconds(30));
    EXPECT_EQ(releases, 1);
}

TEST(QuietTimeRelease, DestroyedBeforeTheQuietTimeReleasesNothing)
{
    FakeClock clock;
    int releases = 0;
    {
        QuietTimeRelease release(seconds(30), [&releases] { ++releases; });
        release.noteUse();
    }
    // The timer itself must be gone from the clock, not merely do nothing when it fires.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(seconds(60));
    EXPECT_EQ(releases, 0);
}

} // namespace
