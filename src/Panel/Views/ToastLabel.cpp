/*
 * Draws a faint pill in the text colour, then lets QLabel draw the text over it.
 */
#include "Panel/Views/ToastLabel.h"

#include <QPainter>
#include <QPainterPath>

void ToastLabel::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLabel opens its own on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), 8, 8);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.08);
        painter.fillPath(pill, fill);
    }
    QLabel::paintEvent(event);
}
