/*
 * Turns the pause state into the status item's picture and texts; a missing paused image changes
 * only the picture.
 */
#include "App/StatusIcon.h"

StatusIcon StatusIcon::forState(bool isPaused, const std::optional<QString>& pauseStatusText, bool pausedImageExists)
{
    StatusIcon icon;
    icon.imageName = isPaused && pausedImageExists ? pausedIconName : iconName;
    icon.accessibilityDescription = isPaused ? QStringLiteral("Stovary \u2014 paused") : QStringLiteral("Stovary");
    icon.toolTip = pauseStatusText.value_or(QString());
    return icon;
}
