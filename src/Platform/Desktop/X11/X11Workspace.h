#pragma once

#include "Platform/Desktop/Workspace.h"
#include "Platform/Desktop/X11/X11Connection.h"

#include <cstdint>
#include <optional>

// The workspace on an EWMH desktop: the active window from the root
// window's _NET_ACTIVE_WINDOW, its process from _NET_WM_PID and its
// application from WM_CLASS, named by the matching XDG desktop file. Opens
// its own connection to $DISPLAY; without one every answer is "unknown".
class X11Workspace final : public Workspace {
public:
    X11Workspace();

    std::optional<RunningApplication> frontmostApplication() const override;

private:
    X11Connection x11_;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t pidAtom_ = 0;
};
