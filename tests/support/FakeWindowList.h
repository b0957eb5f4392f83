#pragma once

#include "Platform/Desktop/WindowList.h"

#include <QList>
#include <QRect>

#include <utility>

// Windows with frames, front first; installs itself as WindowList::shared()
// for its lifetime and counts the look-ups.
class FakeWindowList final : public WindowList {
public:
    FakeWindowList() { WindowList::setShared(this); }
    ~FakeWindowList() override { WindowList::setShared(nullptr); }

    std::optional<ActiveWindow::Info> windowAt(const QPoint& screenPoint) const override
    {
        ++lookups;
        for (const auto& [frame, info] : windows)
            if (frame.contains(screenPoint))
                return info;
        return std::nullopt;
    }

    QList<std::pair<QRect, ActiveWindow::Info>> windows;
    mutable int lookups = 0;
};
