#pragma once

#include "Panel/State/Pointer/HoverMarker.h"

#include <QObject>

// A marker whose geometry the test sets by hand: by default in a window
// whose content is 0,0 400×600, inside a scroll area that shows all of it.
class FakeHoverMarker final : public QObject, public HoverMarker {
    Q_OBJECT
public:
    explicit FakeHoverMarker(QRectF rect = {}, QObject* window = nullptr)
        : rect(rect)
        , window(window)
    {
    }

    QObject* markerWindow() const override { return window; }
    QRectF rectInWindow() const override { return rect; }
    std::optional<QRectF> windowContentFrame() const override { return contentFrame; }
    bool isHiddenOrHasHiddenAncestor() const override { return hidden; }
    std::optional<QRectF> scrollClipRectInWindow() const override { return clipRect; }
    QRectF windowRectToScreen(const QRectF& r) const override { return r.translated(screenOffset); }
    void scrollToVisible(bool animated) override
    {
        ++scrollRequests;
        lastScrollAnimated = animated;
    }

    QRectF rect;
    QObject* window;
    std::optional<QRectF> contentFrame = QRectF(0, 0, 400, 600);
    bool hidden = false;
    std::optional<QRectF> clipRect = QRectF(0, 0, 400, 600);
    QPointF screenOffset{1000, 500};
    int scrollRequests = 0;
    bool lastScrollAnimated = false;
};
