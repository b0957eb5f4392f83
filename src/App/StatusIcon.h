#pragma once

#include <QString>

#include <optional>

// How the status item looks for a capture-pause state.
struct StatusIcon {
    // Bundle image name: "MenuBarIconPaused" while paused when that image
    // exists, else "MenuBarIcon".
    QString imageName;
    // "Stovary — paused" while paused, else "Stovary", whichever image was found.
    QString accessibilityDescription;
    // The pause status line; empty while capture runs.
    QString toolTip;

    static inline const QString iconName = QStringLiteral("MenuBarIcon");
    static inline const QString pausedIconName = QStringLiteral("MenuBarIconPaused");

    static StatusIcon forState(bool isPaused, const std::optional<QString>& pauseStatusText, bool pausedImageExists);
};
