#pragma once

#include <QPalette>
#include <QRectF>

class QPainter;

// What lies behind the panel's content: the plain material, or the glass
// form. Glass is a translucent pane with a sheen from the top and a bright
// rim where a compositing window manager blends it with what lies behind;
// without one the same pane is painted opaque, lighter than the material
// and with the same rim, so the glass form still shows for what it is.
struct PanelBackground {
    enum class Form { material, translucentGlass, paintedGlass };

    static Form formFor(bool useGlass, bool compositing);

    Form form = Form::material;

    void paint(QPainter& painter, const QRectF& rect, qreal radius, const QPalette& palette) const;
};
