#include "Panel/Window/PanelBackground.h"

#include "Look/SharedLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QPainterPath outline(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

PanelBackground::Form PanelBackground::formFor(bool useGlass, bool compositing)
{
    if (!useGlass)
        return Form::material;
    return compositing ? Form::translucentGlass : Form::paintedGlass;
}

void PanelBackground::paint(QPainter& painter, const QRectF& rect, qreal radius, const QPalette& palette) const
{
    const bool dark = SharedLook::appearanceOf(palette) == SharedLook::Appearance::dark;
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = outline(inner, radius);
    const QColor window = palette.color(QPalette::Window);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    if (form == Form::material) {
        // The window colour, tinted as the light and dark looks want it.
        painter.fillPath(shape, withAlpha(dark ? window.darker(115) : window.lighter(104), 0.97));
        painter.setPen(QPen(dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40), 1));
        painter.drawPath(shape);
        painter.restore();
        return;
    }

    // The pane: see-through where the desktop blends it, else lighter than the material.
    const bool translucent = form == Form::translucentGlass;
    const QColor pane = dark ? window.lighter(translucent ? 100 : 135) : window.lighter(105);
    painter.fillPath(shape, withAlpha(pane, translucent ? (dark ? 0.86 : 0.8) : 1.0));

    // The sheen: light falling in from the top edge, gone by a third of the way down.
    QLinearGradient sheen(rect.topLeft(), QPointF(rect.left(), rect.top() + rect.height() / 3));
    sheen.setColorAt(0, QColor(255, 255, 255, dark ? 34 : 110));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillPath(shape, sheen);

    // The material's edge: a dark outer line and a bright rim just inside it,
    // strongest along the top.
    painter.setPen(QPen(dark ? QColor(0, 0, 0, 150) : QColor(0, 0, 0, 46), 1));
    painter.drawPath(shape);
    QLinearGradient rim(rect.topLeft(), rect.bottomLeft());
    rim.setColorAt(0, QColor(255, 255, 255, dark ? 120 : 255));
    rim.setColorAt(0.5, QColor(255, 255, 255, dark ? 40 : 150));
    rim.setColorAt(1, QColor(255, 255, 255, dark ? 70 : 200));
    painter.setPen(QPen(QBrush(rim), 1.2));
    painter.drawPath(outline(rect.adjusted(1.6, 1.6, -1.6, -1.6), std::max<qreal>(0, radius - 1.1)));
    painter.restore();
}

const QImage& PanelBackgroundPicture::picture(
    const PanelBackground& background, QSize size, qreal radius, const QPalette& palette, qreal dpr)
{
    const Key key{background.form, size, radius, palette.color(QPalette::Window).rgba(),
        palette.color(QPalette::WindowText).rgba(), dpr};
    if (!image_.isNull() && key == key_)
        return image_;
    key_ = key;
    image_ = QImage((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    image_.fill(Qt::transparent);
    QPainter painter(&image_);
    background.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), radius, palette);
    return image_;
}
