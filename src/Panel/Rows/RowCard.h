#pragma once

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QSize>

// The rounded card under a row's content, its fill and its one-pixel edge,
// copied from pictures made once per size, radius, colour and scale and
// kept in the process's pixmap cache. Rasterizing a rounded shape costs far
// more than copying it (a tall one also wakes the raster thread pool), and
// the rows of a column share their sizes and colours, so a row entering the
// view mostly finds its card made. Each row keeps the two pictures it copied
// last: a repaint of the same card, as most are, copies them without a
// look-up.
class RowCard {
public:
    // The fill, under the content; nothing for a transparent colour.
    void paintFill(QPainter& painter, QSize size, qreal radius, const QColor& fill);
    // The edge, over the content, half a pixel inside the card.
    void paintBorder(QPainter& painter, QSize size, qreal radius, const QColor& border);

    // A picture of the card and what it was made for.
    struct Picture {
        QSize size;
        qreal radius = 0;
        QRgb color = 0;
        qreal dpr = 0;
        QPixmap pixmap;
    };

private:
    Picture fill_;
    Picture edge_;
};
