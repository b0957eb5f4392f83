#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <optional>

class GridGeomMemo;

// Tiles in as many equal columns of at least minItemWidth as fit the offered
// width, filled row by row from the leading edge, each row as tall as its
// tallest tile. Widths snap to device pixels. The geometry of a pass is kept
// in the caller's Cache and, across columns, in the memo it is handed.
class AdaptiveGridLayout {
public:
    // The geometry last resolved, stamped with the inputs it was made from.
    struct Cache {
        qreal width = -1;
        int count = -1;
        std::uint64_t heightsFingerprint = 0;
        int columns = 1;
        qreal cellWidth = 0;
        QList<qreal> rowHeights;
        qreal totalHeight = 0;
    };

    // The height tile `index` takes when offered `width` and no height.
    using MeasureTile = std::function<qreal(int index, qreal width)>;

    AdaptiveGridLayout(GridGeomMemo& memo, qreal minItemWidth, qreal spacing, bool stretch, qreal displayScale);

    // The grid's size for an offered width (none counts as 0): the whole
    // floored width and the height of all rows; 0 by 0 without tiles.
    QSizeF sizeThatFits(std::optional<qreal> proposedWidth, int tileCount, const MeasureTile& measure, Cache& cache) const;
    // Each tile's frame inside bounds: the cell width and its row's height.
    QList<QRectF> placeTiles(const QRectF& bounds, int tileCount, const MeasureTile& measure, Cache& cache) const;
    // Brings cache up to date for width w0.
    void resolveGeometry(qreal w0, int tileCount, const MeasureTile& measure, Cache& cache) const;

    qreal pixelFloor(qreal value) const;
    int columnCount(qreal flooredWidth) const;

private:
    GridGeomMemo& memo_;
    qreal minItemWidth_;
    qreal spacing_;
    bool stretch_;
    qreal displayScale_;
};
