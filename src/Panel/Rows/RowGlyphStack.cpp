#include "Panel/Rows/RowGlyphStack.h"

#include "Platform/Shell/Symbols.h"

namespace {

void paintWithHalo(
    QPainter& painter, const QRectF& rect, const QString& symbol, int size, const QColor& color, const QColor& halo)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPointF origin(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0);
    const QPixmap haloPixmap = Symbols::pixmap(symbol, size, halo, dpr);
    for (const QPointF offset : {QPointF(-0.75, 0), QPointF(0.75, 0), QPointF(0, -0.75), QPointF(0, 0.75)})
        painter.drawPixmap(origin + offset, haloPixmap);
    painter.drawPixmap(origin, Symbols::pixmap(symbol, size, color, dpr));
}

} // namespace

QRectF RowGlyphStack::secondRect(qreal width) const
{
    const qreal right = width - trailingPadding;
    if (glyphs.menuButton)
        // Moved up by 4 so the button's middle meets the pin's.
        return {right - menuFrame, topPadding - 4, menuFrame, menuFrame};
    if (glyphs.deleteButton)
        return {right - deleteSize, topPadding, deleteSize, deleteSize};
    return {};
}

QRectF RowGlyphStack::pinRect(qreal width) const
{
    if (!glyphs.pin)
        return {};
    const QRectF second = secondRect(width);
    const qreal right = second.isEmpty() ? width - trailingPadding : second.left() - spacing;
    return {right - pinSize, topPadding, pinSize, pinSize};
}

QRectF RowGlyphStack::menuButtonRect(qreal width) const
{
    return glyphs.menuButton ? secondRect(width) : QRectF();
}

QRectF RowGlyphStack::deleteRect(qreal width) const
{
    return glyphs.deleteButton ? secondRect(width) : QRectF();
}

void RowGlyphStack::paint(QPainter& painter, qreal width, const QColor& glyphColor, const QColor& halo) const
{
    if (glyphs.pin)
        paintWithHalo(painter, pinRect(width), QStringLiteral("pin.fill"), int(pinSize), glyphColor, halo);
    if (glyphs.menuButton && menuOpacity > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * menuOpacity);
        paintWithHalo(painter, menuButtonRect(width), QStringLiteral("ellipsis"), 12, glyphColor, halo);
        painter.restore();
    }
    if (glyphs.deleteButton)
        paintWithHalo(painter, deleteRect(width), QStringLiteral("xmark.circle.fill"), int(deleteSize), glyphColor, halo);
}
