#pragma once

#include <QColor>
#include <QPainter>
#include <QSize>

// The rounded card under a row's content, its fill and its one-pixel edge,
// copied from pictures made once per size, radius, colour and scale and
// kept in the process's pixmap cache. Rasterizing a rounded shape costs far
// more than copying it (a tall one also wakes the raster thread pool), and
// the rows of a column share their sizes and colours, so a row entering the
// view mostly finds its card made.
namespace RowCard {

// The fill, under the content; nothing for a transparent colour.
void paintFill(QPainter& painter, QSize size, qreal radius, const QColor& fill);
// The edge, over the content, half a pixel inside the card.
void paintBorder(QPainter& painter, QSize size, qreal radius, const QColor& border);

} // namespace RowCard
