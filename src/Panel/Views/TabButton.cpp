/*
 * Paints a tab from three flags: selected and dark are set by the owner, hovering by the enter and
 * leave events. Each handler that changes a flag asks for a repaint, and paintEvent turns the
 * flags into a fill and a title tone.
 */
#include "Panel/Views/TabButton.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QFont tabFont(QFont font)
{
    font.setPointSizeF(13);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

TabButton::TabButton(const QString& title, bool isSelected, bool isDark, QWidget* parent)
    : QAbstractButton(parent)
    , isSelected_(isSelected)
    , isDark_(isDark)
{
    setText(title);
    // sizeHint measures the title with the widget's font, so the tab font is set on the widget and
    // not just on the painter.
    setFont(tabFont(font()));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TabButton::setSelected(bool selected)
{
    // The strip calls this for each shown tab on every update; leaving early repaints only the
    // tabs whose state changed.
    if (isSelected_ == selected)
        return;
    isSelected_ = selected;
    update();
}

void TabButton::setDark(bool dark)
{
    if (isDark_ == dark)
        return;
    isDark_ = dark;
    update();
}

QColor TabButton::fillColor(bool isSelected, bool isHovering, bool isDark)
{
    // Selection is tested first, so hovering does not alter a selected tab. In dark mode both
    // states have the same fill, and the title's tone tells them apart.
    if (isSelected)
        return isDark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 13);
    if (isHovering)
        return isDark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 6);
    return Qt::transparent;
}

QSize TabButton::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A title 20 px wide needs 20 + 16 = 36 and gets the minimum of 44; one of 60 px gets 76.
    return {std::max(44, textWidth + 2 * horizontalPadding), std::max(24, fontMetrics().height() + 6)};
}

void TabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, fillColor(isSelected_, isHovering_, isDark_));
    // Unselected titles in the secondary tone: the text colour at 55 %.
    QColor title = palette().color(QPalette::WindowText);
    if (!isSelected_)
        title.setAlphaF(0.55);
    painter.setPen(title);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void TabButton::enterEvent(QEnterEvent* event)
{
    isHovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TabButton::leaveEvent(QEvent* event)
{
    isHovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
