#pragma once

#include "Panel/Rows/RowLook.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

// The glyphs at a row's top-trailing corner: the pin of a pinned row, the
// menu button of a hovered pinned row beside it, the delete button of a
// hovered unpinned row. Places them (4 apart, 6 from the top and the
// trailing edge) and paints them with a one-point halo.
struct RowGlyphStack {
    static constexpr qreal pinSize = 10;
    static constexpr qreal deleteSize = 12;
    static constexpr qreal menuFrame = 20;
    static constexpr qreal spacing = 4;
    static constexpr qreal topPadding = 6;
    static constexpr qreal trailingPadding = 6;

    RowLook::Glyphs glyphs;
    // The menu button fades in and out over its reveal.
    qreal menuOpacity = 1;

    // Rectangles inside a row of the given width; empty when not shown.
    QRectF pinRect(qreal width) const;
    QRectF menuButtonRect(qreal width) const;
    QRectF deleteRect(qreal width) const;

    void paint(QPainter& painter, qreal width, const QColor& glyphColor, const QColor& halo) const;

private:
    QRectF secondRect(qreal width) const;
};
