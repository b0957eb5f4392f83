#pragma once

#include <QString>

#include <optional>

// An application as the workspace sees it. On Linux the desktop-file id
// (or, without a matching desktop file, the WM_CLASS class) stands for the
// bundle identifier, and the desktop file's Name for the localised name.
struct RunningApplication {
    QString bundleIdentifier;
    QString localizedName;
    qint64 processIdentifier = 0; // 0 when the window does not tell
    quint32 windowId = 0; // the X11 window that is active
};

// The desktop the program runs on. Main thread only.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The application of the active window; nullopt ("unknown") without an
    // X display, without an active window, or when the window names no
    // application.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;

    // The workspace in use: the X11 one unless a test installed another.
    static Workspace& shared();
    // Installs workspace as the shared one (nullptr restores the default).
    static void setShared(Workspace* workspace);
};
