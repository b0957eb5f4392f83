#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the Exclusions tab's pause toggle shows and the caption under it, from
// the stored resume instant (see AppSettings::captureResumesAt).
class CapturePauseCaption {
public:
    static inline const QString runningText = QStringLiteral(
        "Nothing new is added to your history while capture is paused. Anything copied during the pause stays out "
        "of history after it ends.");
    static inline const QString untilResumedText =
        QStringLiteral("Paused. Nothing new is added to your history until you resume.");
    static inline const QString timedSuffix = QStringLiteral(". Nothing copied before then is added to your history.");

    // On while a pause is in force: the instant lies after now.
    static bool isToggleOn(const std::optional<QDateTime>& resumesAt, const QDateTime& now);
    // statusText is AppSettings::pauseStatusText (nothing when no pause is in force).
    static QString caption(
        const std::optional<QString>& statusText, const std::optional<QDateTime>& resumesAt, const QDateTime& distantFuture);
};
