#pragma once

#include <QString>

// Whether the user asked the desktop for less motion: GNOME's
// "enable-animations" turned off, a KDE animation speed of 0, or
// "gtk-enable-animations" off in the GTK settings file.
class ReduceMotion {
public:
    // Reads the desktop's settings now (GSettings when the GNOME schema is
    // installed, then the files under the user's configuration folder).
    static bool isRequested();
    // The files alone, under configHome (the XDG configuration folder).
    static bool isRequestedInFiles(const QString& configHome);
};
