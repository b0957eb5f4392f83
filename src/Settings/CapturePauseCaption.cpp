/*
 * Derives the toggle's state and its caption from the resume instant: one equal to now counts as
 * over, and distantFuture means no set end.
 */
#include "Settings/CapturePauseCaption.h"

bool CapturePauseCaption::isToggleOn(const std::optional<QDateTime>& resumesAt, const QDateTime& now)
{
    return resumesAt && *resumesAt > now;
}

QString CapturePauseCaption::caption(
    const std::optional<QString>& statusText, const std::optional<QDateTime>& resumesAt, const QDateTime& distantFuture)
{
    if (!statusText)
        return runningText;
    if (resumesAt == distantFuture)
        return untilResumedText;
    return *statusText + timedSuffix;
}
