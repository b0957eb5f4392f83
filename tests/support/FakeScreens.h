#pragma once

#include "Platform/Desktop/Screens.h"

// Screens and a pointer the test sets. Installs itself as Screens::shared()
// for its lifetime.
class FakeScreens final : public Screens {
public:
    FakeScreens();
    ~FakeScreens() override;

    QList<Screen> screens() const override { return list; }
    std::optional<Screen> primary() const override;
    QPoint pointer() const override
    {
        ++pointerAsked;
        return pointerAt;
    }

    // Adds a screen; available is its geometry when empty.
    Screen& add(const QString& name, QRect geometry, QRect available = {});

    QList<Screen> list;
    int primaryIndex = 0; // -1: no primary screen
    QPoint pointerAt;
    // How often the pointer was asked for (on a desktop, a display server round trip each).
    mutable int pointerAsked = 0;
};
