// The capture pause: one optional instant until which capture stops,
// persisted so a pause survives a restart, and one one-shot timer on the
// shared clock that ends a timed pause.
#include "Model/AppSettings.h"

#include "Model/NotificationNames.h"
#include "Model/SettingsSchema.h"
#include "Platform/Core/UserDefaults.h"

#include <QLocale>

#include <algorithm>
#include <chrono>

namespace {
const QString& resumesAtKey = SettingsSchema::captureResumesAt.key;
} // namespace

void AppSettings::setCaptureResumesAt(const std::optional<QDateTime>& value)
{
    const bool different = captureResumesAt_ != value;
    captureResumesAt_ = value;
    writeCaptureResumesAt();
    if (different)
        emit captureResumesAtChanged();
}

void AppSettings::writeCaptureResumesAt()
{
    if (!captureResumesAt_) {
        defaults_.remove(resumesAtKey);
        return;
    }
    const double seconds = static_cast<double>(SettingsSchema::captureResumesAt.origin.msecsTo(*captureResumesAt_)) / 1000.0;
    defaults_.setValue(resumesAtKey, seconds);
}

void AppSettings::setCaptureResumeTimer(std::optional<Clock::TimerId> timer)
{
    if (captureResumeTimer_ == timer)
        return;
    captureResumeTimer_ = timer;
    emit captureResumeTimerChanged();
}

void AppSettings::cancelCaptureResumeTimer()
{
    if (captureResumeTimer_)
        Clock::shared().cancel(*captureResumeTimer_);
    setCaptureResumeTimer(std::nullopt);
}

void AppSettings::pauseCapture(std::optional<std::chrono::duration<double>> duration)
{
    // A duration beyond the distant future means the same: until resumed.
    const QDateTime now = Clock::shared().now();
    const std::chrono::duration<double> longest = std::chrono::milliseconds(now.msecsTo(distantFuture()));
    const QDateTime resumesAt =
        duration && *duration < longest ? now.addMSecs(qRound64(std::max(duration->count(), 0.0) * 1000)) : distantFuture();
    setCaptureResumesAt(resumesAt);
    scheduleResumeTimer();
    post(NotificationName::capturePauseChanged);
}

void AppSettings::resumeCapture()
{
    // An expired instant still stored counts as a pause to clear.
    if (!captureResumesAt_)
        return;
    cancelCaptureResumeTimer();
    setCaptureResumesAt(std::nullopt);
    post(NotificationName::capturePauseChanged);
}

void AppSettings::scheduleResumeTimer()
{
    cancelCaptureResumeTimer();
    if (!captureResumesAt_ || *captureResumesAt_ == distantFuture())
        return;
    const qint64 interval = Clock::shared().now().msecsTo(*captureResumesAt_);
    if (interval <= 0) {
        // The caller posts the notification.
        setCaptureResumesAt(std::nullopt);
        return;
    }
    setCaptureResumeTimer(Clock::shared().scheduleOnce(
        std::min(std::chrono::milliseconds(interval), Clock::longestDelay), [this] { captureResumeTimerFired(); }));
}

void AppSettings::captureResumeTimerFired()
{
    // The timer is spent; only forget it.
    setCaptureResumeTimer(std::nullopt);
    if (captureResumesAt_ && *captureResumesAt_ > Clock::shared().now()) {
        // A pause longer than one timer can hold goes on.
        scheduleResumeTimer();
        return;
    }
    setCaptureResumesAt(std::nullopt);
    post(NotificationName::capturePauseChanged);
}

void AppSettings::restoreCapturePause()
{
    if (!captureResumesAt_)
        return;
    if (*captureResumesAt_ <= Clock::shared().now())
        setCaptureResumesAt(std::nullopt);
    else
        scheduleResumeTimer();
    post(NotificationName::capturePauseChanged);
}

bool AppSettings::isCapturePaused() const
{
    return captureResumesAt_ && *captureResumesAt_ > Clock::shared().now();
}

std::optional<QString> AppSettings::pauseStatusText() const
{
    if (!isCapturePaused())
        return std::nullopt;
    if (*captureResumesAt_ == distantFuture())
        return QStringLiteral("Paused until resumed");
    // The time of day only, in the user's current locale.
    const QString time = QLocale::system().toString(captureResumesAt_->toLocalTime().time(), QLocale::ShortFormat);
    return QStringLiteral("Paused until ") + time;
}
