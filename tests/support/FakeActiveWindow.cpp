/*
 * Keeps a map of windows and the id of the active one, and answers desktop queries from them.
 * open() and close() change both together, while activate() only moves the active id.
 */
#include "support/FakeActiveWindow.h"

FakeActiveWindow::FakeActiveWindow()
{
    ActiveWindow::setShared(this);
}

FakeActiveWindow::~FakeActiveWindow()
{
    ActiveWindow::setShared(nullptr);
}

std::optional<ActiveWindow::Info> FakeActiveWindow::active() const
{
    // Both members are public, so activeId may name a window that is not in the map.
    if (!activeId || !exists(*activeId))
        return std::nullopt;
    return windows.at(*activeId).info;
}

std::optional<std::uint32_t> FakeActiveWindow::desktopOf(WindowId window) const
{
    const auto found = windows.find(window);
    return found == windows.end() ? std::nullopt : found->second.desktop;
}

bool FakeActiveWindow::activate(WindowId window)
{
    activations.push_back(window);
    // A request for an unknown window is still recorded and answered with true, but leaves the
    // active window alone.
    if (exists(window))
        activeId = window;
    return true;
}

ActiveWindow::WindowId FakeActiveWindow::open(const QString& className, std::optional<std::uint32_t> onDesktop)
{
    const WindowId id = nextId++;
    Window window;
    window.info.id = id;
    // The low 16 bits of the id: the first window, 0x400001, gets process 1.
    window.info.processIdentifier = static_cast<qint64>(id & 0xFFFF);
    window.info.instanceName = className.toLower();
    window.info.className = className;
    window.desktop = onDesktop ? onDesktop : desktop;
    windows[id] = window;
    activeId = id;
    return id;
}

void FakeActiveWindow::close(WindowId window)
{
    windows.erase(window);
    if (activeId == window)
        activeId.reset();
}
