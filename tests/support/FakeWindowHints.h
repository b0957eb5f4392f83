#pragma once

#include "Platform/Desktop/WindowHints.h"

// Counts the requests; installs itself as WindowHints::shared() for its lifetime.
class FakeWindowHints final : public WindowHints {
public:
    FakeWindowHints() { WindowHints::setShared(this); }
    ~FakeWindowHints() override { WindowHints::setShared(nullptr); }

    bool applyFloatingPanel(QWindow&) override
    {
        ++floatingPanelRequests;
        return true;
    }
    bool startSystemMove(QWindow&) override
    {
        ++moveRequests;
        return true;
    }
    bool isCompositing() const override { return compositing; }

    int floatingPanelRequests = 0;
    int moveRequests = 0;
    bool compositing = true;
};
