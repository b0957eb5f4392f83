#pragma once

#include "Platform/Desktop/Workspace.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// The workspace on an EWMH desktop: the active window from the root
// window's _NET_ACTIVE_WINDOW, its process from _NET_WM_PID and its
// application from WM_CLASS, named by the matching XDG desktop file. Opens
// its own connection to $DISPLAY; without one every answer is "unknown".
class X11Workspace final : public Workspace {
public:
    X11Workspace();
    ~X11Workspace() override;
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    std::optional<RunningApplication> frontmostApplication() const override;

private:
    std::optional<QByteArray> property(std::uint32_t window, std::uint32_t atom, std::uint32_t type) const;
    std::uint32_t atom(const char* name) const;

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t pidAtom_ = 0;
};
