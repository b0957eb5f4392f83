/*
 * Draws a small button whose glyph shows the view a click would switch to: lines for a list,
 * squares for a grid. A click does not change the glyph here; the owner handles it and reports the
 * new state through setOffersList.
 */
#include "Panel/Views/ViewModeToggle.h"

#include <QPainter>
#include <QPainterPath>

ViewModeToggle::ViewModeToggle(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(24, 24);
    setAttribute(Qt::WA_Hover);
}

void ViewModeToggle::setOffersList(bool offersList)
{
    if (offersList_ == offersList)
        return;
    offersList_ = offersList;
    setToolTip(offersList ? tr("Show as list") : tr("Show as grid"));
    update();
}

void ViewModeToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    if (isHovering_) {
        QColor fill = primary;
        fill.setAlphaF(0.10);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, fill);
    }
    // The glyph uses the palette's dimmer placeholder colour, while the hover fill comes from the
    // full text colour at 10 %.
    const QColor glyph = palette().color(QPalette::PlaceholderText);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glyph);
    if (offersList_) {
        for (int row = 0; row < 3; ++row) {
            // The rows are centred at 7.5, 12 and 16.5, so the middle one lies at half the fixed
            // height of 24.
            const double y = 7.5 + row * 4.5;
            painter.drawEllipse(QRectF(6, y - 1, 2, 2));
            painter.drawRoundedRect(QRectF(10, y - 0.75, 8, 1.5), 0.75, 0.75);
        }
    } else {
        // The remainder gives the column and the quotient the row: i = 3 lands at 12.5, 12.5, and
        // i = 1 at 12.5, 6.5.
        for (int i = 0; i < 4; ++i)
            painter.drawRoundedRect(QRectF(6.5 + (i % 2) * 6, 6.5 + (i / 2) * 6, 4.5, 4.5), 1, 1);
    }
}

void ViewModeToggle::enterEvent(QEnterEvent* event)
{
    // The flag is set before the repaint is asked for, because paintEvent reads it to decide on
    // the hover fill.
    isHovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ViewModeToggle::leaveEvent(QEvent* event)
{
    isHovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
