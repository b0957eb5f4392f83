/*
 * Tells which application has the active window, or nothing when there is no such window or its
 * class cannot be read or is empty.
 */
#include "Platform/Desktop/X11/X11Workspace.h"

#include "Platform/Desktop/Linux/DesktopEntries.h"

#include <xcb/xcb.h>

X11Workspace::X11Workspace()
{
    activeWindowAtom_ = x11_.atom("_NET_ACTIVE_WINDOW");
    pidAtom_ = x11_.atom("_NET_WM_PID");
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const
{
    const auto window = x11_.cardinal(x11_.root(), activeWindowAtom_, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto windowClass = x11_.windowClass(*window);
    if (!windowClass)
        return std::nullopt;
    const auto& [instance, className] = *windowClass;
    if (instance.isEmpty() && className.isEmpty())
        return std::nullopt;

    RunningApplication application;
    application.windowId = *window;
    application.processIdentifier = x11_.cardinal(*window, pidAtom_, XCB_ATOM_CARDINAL).value_or(0);
    // Without a matching desktop entry the class name, or the instance name when the class is
    // empty, serves as both identifier and display name. The check above makes sure that one of
    // them has text.
    if (const auto entry = DesktopEntries::system().entryForWindowClass(instance, className)) {
        application.bundleIdentifier = entry->id;
        application.localizedName = entry->name;
    } else {
        application.bundleIdentifier = className.isEmpty() ? instance : className;
        application.localizedName = application.bundleIdentifier;
    }
    return application;
}
