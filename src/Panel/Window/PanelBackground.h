#pragma once

#include <QImage>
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

// The panel's background painted once into a picture of the panel's size
// and then only copied: filling and stroking the rounded outline runs the
// rasterizer over every edge of the panel (and wakes the raster thread pool
// for the tall spans), at each repaint of any row; a copy of the damaged
// part costs a fraction of that. Painted anew when the size, the form, the
// radius, the colours or the scale change. A hidden panel lets go of it, as
// of the window's buffer, once it has drawn ahead and after a long hide.
class PanelBackgroundPicture {
public:
    const QImage& picture(const PanelBackground& background, QSize size, qreal radius, const QPalette& palette, qreal dpr);
    // Frees the picture; the next picture() paints it anew.
    void release() { image_ = QImage(); }
    bool isEmpty() const { return image_.isNull(); }

private:
    struct Key {
        PanelBackground::Form form = PanelBackground::Form::material;
        QSize size;
        qreal radius = 0;
        QRgb window = 0;
        QRgb text = 0;
        qreal dpr = 1;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    QImage image_;
};
