#pragma once

#include "Platform/Desktop/ActiveWindow.h"

#include <map>
#include <vector>

// Windows the test opens, closes and moves between desktops; activate()
// makes a window active at once. Installs itself as ActiveWindow::shared()
// for its lifetime.
class FakeActiveWindow final : public ActiveWindow {
public:
    FakeActiveWindow();
    ~FakeActiveWindow() override;

    std::optional<Info> active() const override;
    bool exists(WindowId window) const override { return windows.count(window) > 0; }
    std::optional<std::uint32_t> desktopOf(WindowId window) const override;
    std::optional<std::uint32_t> currentDesktop() const override { return desktop; }
    bool activate(WindowId window) override;

    // Opens a window on desktop (the current one when none) and activates it.
    WindowId open(const QString& className, std::optional<std::uint32_t> onDesktop = std::nullopt);
    void close(WindowId window);

    struct Window {
        Info info;
        std::optional<std::uint32_t> desktop;
    };
    std::map<WindowId, Window> windows;
    std::optional<WindowId> activeId;
    std::optional<std::uint32_t> desktop = 0;
    std::vector<WindowId> activations; // every activate() request, in order
    WindowId nextId = 0x400001;
};
