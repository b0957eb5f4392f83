/*
 * Checks how AppSettings pauses capture, from arming a timer to the end of the pause, under a
 * clock that the tests move by hand. Each test looks at some of the places where a pause shows:
 * the object's state, the stored key, the pending timers and the posted notifications. Calling
 * start() again stands for a restart, and restoreCapturePause() must follow it before a stored
 * pause takes effect again.
 */
#include "SettingsFixture.h"

#include "support/FakeClock.h"
#include "support/NotificationRecorder.h"
#include "support/SignalCounter.h"

#include <QLocale>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {
const QString pauseChanged = QStringLiteral("capturePauseChanged");
const QString key = QStringLiteral("captureResumesAt");

// Milliseconds are divided as a double, so fractions survive: an instant 1500 ms after the
// reference gives 1.5.
double secondsSinceReference(const QDateTime& instant)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return static_cast<double>(reference.msecsTo(instant)) / 1000.0;
}
} // namespace

class CapturePauseTest : public SettingsFixture {
protected:
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(14, 0), QTimeZone::utc())};
    NotificationRecorder posted;
};

TEST_F(CapturePauseTest, TimedPauseStoresTheEndArmsATimerAndEndsItselfOnce)
{
    AppSettings& s = start();
    const QDateTime end = clock.now().addSecs(900);
    s.pauseCapture(900s);

    EXPECT_EQ(s.captureResumesAt(), end);
    EXPECT_EQ(stored(key), QJsonValue(secondsSinceReference(end)));
    EXPECT_TRUE(s.isCapturePaused());
    EXPECT_TRUE(s.hasCaptureResumeTimer());
    EXPECT_EQ(s.pauseStatusText(),
        QStringLiteral("Paused until ") + QLocale::system().toString(end.toLocalTime().time(), QLocale::ShortFormat));
    EXPECT_EQ(posted.count(pauseChanged), 1);

    // 899 s and 1 s add up to the 900 s of the pause: it still holds one second before the end and
    // is over exactly at it.
    clock.advance(899s);
    EXPECT_TRUE(s.isCapturePaused());
    clock.advance(1s);
    EXPECT_FALSE(s.isCapturePaused());
    EXPECT_FALSE(s.captureResumesAt().has_value());
    EXPECT_FALSE(stored(key).has_value());
    EXPECT_FALSE(s.hasCaptureResumeTimer());
    EXPECT_FALSE(s.pauseStatusText().has_value());
    EXPECT_EQ(posted.count(pauseChanged), 2);
}

TEST_F(CapturePauseTest, OpenEndedPauseHasNoTimerAndSurvivesARestart)
{
    start().pauseCapture(std::nullopt);
    EXPECT_EQ(settings->captureResumesAt(), AppSettings::distantFuture());
    EXPECT_FALSE(settings->hasCaptureResumeTimer());
    EXPECT_EQ(settings->pauseStatusText(), QStringLiteral("Paused until resumed"));
    EXPECT_EQ(stored(key), QJsonValue(63113904000.0));

    // Cleared so that the count below covers the restore alone, which announces a pause that was
    // already stored.
    posted.clear();
    AppSettings& restarted = start();
    restarted.restoreCapturePause();
    EXPECT_TRUE(restarted.isCapturePaused());
    EXPECT_FALSE(restarted.hasCaptureResumeTimer());
    EXPECT_EQ(clock.pendingTimers(), 0u);
    EXPECT_EQ(posted.count(pauseChanged), 1);
}

// A timer holds about 24.8 days; a longer pause must neither wrap around to a
// short one nor overflow the instant it ends at.
TEST_F(CapturePauseTest, PausesLongerThanATimerHoldsEndOnTime)
{
    AppSettings& s = start();
    // 4294967296 is 2 to the power of 32, so a delay cut to 32 bits would leave just 8000 ms. The
    // check after 8 s catches that.
    const std::chrono::milliseconds longPause(4294967296LL + 8000);
    s.pauseCapture(longPause);
    EXPECT_LE(clock.longestDelay(), Clock::longestDelay);
    clock.advance(8s);
    EXPECT_TRUE(s.isCapturePaused());
    // 8 s have passed already; this step stops one second short of the end, and the next one
    // reaches it.
    clock.advance(longPause - 8s - 1s);
    EXPECT_TRUE(s.isCapturePaused());
    clock.advance(1s);
    EXPECT_FALSE(s.isCapturePaused());
    EXPECT_EQ(clock.pendingTimers(), 0u);

    // Longer than the distant future: until resumed by hand, no timer.
    s.pauseCapture(std::chrono::duration<double>(9.2e15));
    // 9.2e15 s is 9.2e18 ms, close to the signed 64-bit limit of about 9.22e18, so the end has to
    // be capped at distantFuture().
    EXPECT_EQ(s.captureResumesAt(), AppSettings::distantFuture());
    EXPECT_FALSE(s.hasCaptureResumeTimer());
}

TEST_F(CapturePauseTest, PausingAgainReplacesTheTimerSoTheFirstNeverFires)
{
    AppSettings& s = start();
    s.pauseCapture(60s);
    s.pauseCapture(600s);
    EXPECT_EQ(clock.pendingTimers(), 1u);
    // 120 s is past the end of the first pause (60 s) but before that of the second (600 s), so a
    // leftover first timer would show here.
    clock.advance(120s);
    EXPECT_TRUE(s.isCapturePaused());
    EXPECT_EQ(posted.count(pauseChanged), 2);
}

TEST_F(CapturePauseTest, ResumeClearsAStoredPauseAndDoesNothingWhileRunning)
{
    AppSettings& s = start();
    s.resumeCapture();
    EXPECT_EQ(posted.count(pauseChanged), 0);

    s.pauseCapture(300s);
    s.resumeCapture();
    EXPECT_FALSE(s.captureResumesAt().has_value());
    EXPECT_EQ(clock.pendingTimers(), 0u);
    EXPECT_FALSE(stored(key).has_value());
    EXPECT_EQ(posted.count(pauseChanged), 2);

    // An expired instant still stored is cleared and announced too.
    s.setCaptureResumesAt(clock.now().addSecs(-5));
    // The instant lies 5 s back: the pause no longer counts although its key is still stored,
    // which leaves resumeCapture() something to clear.
    EXPECT_FALSE(s.isCapturePaused());
    s.resumeCapture();
    EXPECT_FALSE(stored(key).has_value());
    EXPECT_EQ(posted.count(pauseChanged), 3);
}

TEST_F(CapturePauseTest, RestoreAtLaunchArmsTheRemainderOrClearsAnExpiredPause)
{
    start().pauseCapture(900s);
    clock.setNow(clock.now().addSecs(300));

    // Restart during the pause: the timer is armed for the remaining 600 s.
    posted.clear();
    AppSettings& during = start();
    EXPECT_EQ(clock.pendingTimers(), 0u) << "the old object's timer goes with it";
    during.restoreCapturePause();
    EXPECT_EQ(posted.count(pauseChanged), 1);
    clock.advance(599s);
    EXPECT_TRUE(during.isCapturePaused());
    clock.advance(1s);
    EXPECT_FALSE(during.isCapturePaused());

    // Restart after the end has passed: the key goes, one notification.
    during.pauseCapture(60s);
    // The case relies on setNow() moving the time without ending the pause. If the timer fired
    // here, the key would be gone and the restore would have nothing to announce, as in the last
    // case below.
    clock.setNow(clock.now().addSecs(120));
    posted.clear();
    AppSettings& after = start();
    after.restoreCapturePause();
    EXPECT_FALSE(after.captureResumesAt().has_value());
    EXPECT_FALSE(stored(key).has_value());
    EXPECT_EQ(posted.count(pauseChanged), 1);

    // Restart with no pause: nothing posted.
    posted.clear();
    start().restoreCapturePause();
    EXPECT_EQ(posted.count(pauseChanged), 0);
}

TEST_F(CapturePauseTest, PauseOfZeroSecondsEndsWithCaptureRunningAndOneNotification)
{
    AppSettings& s = start();
    s.pauseCapture(0s);
    EXPECT_FALSE(s.isCapturePaused());
    EXPECT_FALSE(s.captureResumesAt().has_value());
    EXPECT_FALSE(stored(key).has_value());
    EXPECT_EQ(clock.pendingTimers(), 0u);
    // One notification in all, not one for the start and another for the end.
    EXPECT_EQ(posted.count(pauseChanged), 1);
}

TEST_F(CapturePauseTest, SameInstantTwiceRewritesTheKeyButSignalsOnce)
{
    AppSettings& s = start();
    SignalCounter changed(&s, &AppSettings::captureResumesAtChanged);
    const QDateTime instant = clock.now().addSecs(60);
    s.setCaptureResumesAt(instant);
    // With the file gone, the key found below can only come from a write after this point, so the
    // second call must write even though the value is unchanged.
    QFile::remove(path());
    s.setCaptureResumesAt(instant);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stored(key), QJsonValue(secondsSinceReference(instant)));
}

TEST_F(CapturePauseTest, StatusTextShowsOnlyTheTimeOfDayAcrossMidnight)
{
    // Set in local time because the text shows local time: 23:50 plus 3600 s is 00:50 on the next
    // day.
    clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(23, 50), Qt::LocalTime));
    AppSettings& s = start();
    s.pauseCapture(3600s);
    const QString text = s.pauseStatusText().value_or(QString());
    EXPECT_EQ(text, QStringLiteral("Paused until ") + QLocale::system().toString(QTime(0, 50), QLocale::ShortFormat));
    EXPECT_FALSE(text.contains(QStringLiteral("2026")));
}
