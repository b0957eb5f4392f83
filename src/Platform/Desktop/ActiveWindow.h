#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The desktop's active window and the means to activate another one: the
// "previous application" that the panel gives the focus back to and pastes
// into. Main thread only.
class ActiveWindow {
public:
    using WindowId = std::uint32_t;
    // The desktop number a window shows on every desktop with.
    static constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

    struct Info {
        WindowId id = 0;
        qint64 processIdentifier = 0; // 0 when the window does not tell
        QString instanceName; // WM_CLASS, first part
        QString className; // WM_CLASS, second part
    };

    virtual ~ActiveWindow() = default;

    // nullopt without a display or without an active window.
    virtual std::optional<Info> active() const = 0;
    // Whether the window still exists (it may have been closed meanwhile).
    virtual bool exists(WindowId window) const = 0;
    // The desktop the window is on (allDesktops when on all); nullopt when
    // the window or the desktop manager does not tell.
    virtual std::optional<std::uint32_t> desktopOf(WindowId window) const = 0;
    // The desktop the user is on; nullopt when the desktop manager does not tell.
    virtual std::optional<std::uint32_t> currentDesktop() const = 0;
    // Asks the window manager to activate the window; false when the request
    // could not be sent. The answer comes later, as a change of active().
    virtual bool activate(WindowId window) = 0;

    // The layer in use: the X11 one unless a test installed another.
    static ActiveWindow& shared();
    static void setShared(ActiveWindow* layer);
};
