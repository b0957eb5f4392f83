#pragma once

#include "Platform/Desktop/WindowHints.h"

#include <QImage>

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
    bool isCompositing() override { return compositing; }
    bool setWindowShape(QWindow&, const QImage& shape) override
    {
        ++shapeRequests;
        this->shape = shape;
        return true;
    }

    std::optional<QPoint> screenPosition(QWindow&) const override { return serverPosition; }

    // Where the display server has the window; nullopt: no native window.
    std::optional<QPoint> serverPosition;
    int floatingPanelRequests = 0;
    int moveRequests = 0;
    int shapeRequests = 0;
    QImage shape; // the last one set
    bool compositing = true;
};
