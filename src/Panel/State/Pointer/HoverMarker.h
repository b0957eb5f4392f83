#pragma once

#include <QRectF>

#include <optional>

class QObject;

// What the hover marker registry reads of one marker: the geometry of the
// invisible widget a list row or grid tile embeds, asked on the live widget
// at each query. Implemented by the marker widget, which must be a QObject:
// the registry holds it weakly through that QObject. Rectangles are in the
// coordinates of the marker's top-level window unless said otherwise.
class HoverMarker {
public:
    // The top-level window showing the marker, or null while detached.
    virtual QObject* markerWindow() const = 0;
    // The marker's bounds.
    virtual QRectF rectInWindow() const = 0;
    // The frame of the window's content; absent when the window has none.
    virtual std::optional<QRectF> windowContentFrame() const = 0;
    // The marker or one of its ancestors is hidden.
    virtual bool isHiddenOrHasHiddenAncestor() const = 0;
    // The visible part of the enclosing scroll area; absent without one.
    virtual std::optional<QRectF> scrollClipRectInWindow() const = 0;
    // A window rectangle in screen coordinates.
    virtual QRectF windowRectToScreen(const QRectF& rect) const = 0;
    // Scrolls the enclosing scroll area so that the marker's bounds show.
    virtual void scrollToVisible(bool animated) = 0;

protected:
    ~HoverMarker() = default;
};
