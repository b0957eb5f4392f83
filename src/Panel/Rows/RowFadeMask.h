#pragma once

#include <QImage>

// Hides a row's content where its corner glyphs and its number badge sit:
// an elliptical fade around the top-trailing corner (reserve wide, 40
// high) and a strip along the trailing edge under the badge. Erases from an
// ARGB image with destination-out, so the card under the content shows.
struct RowFadeMask {
    qreal trailingReserve = 0;
    bool pinned = false;
    qreal badgeFadeWidth = 0;
    qreal badgeFadeOpacity = 0;

    bool isEmpty() const { return trailingReserve <= 0 && (badgeFadeWidth <= 0 || badgeFadeOpacity <= 0); }
    // image must have an alpha channel; sizes are in logical pixels.
    void apply(QImage& image) const;
};
