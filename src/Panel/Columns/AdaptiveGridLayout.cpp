/*
 * Works out a grid's columns, cell width and row heights from an offered width and measured tile
 * heights, then reports its size or places its tiles. Both paths go through resolveGeometry, which
 * measures every tile each time, then takes the geometry from the caller's cache, from the shared
 * memo, or computes it and stores it in both. Tile heights enter the keys as one running
 * fingerprint.
 */
#include "Panel/Columns/AdaptiveGridLayout.h"

#include "Panel/State/Layout/GridGeomMemo.h"

#include <bit>
#include <cmath>

namespace {

constexpr std::uint64_t foldStart = 1469598103934665603ULL;
constexpr std::uint64_t foldPrime = 1099511628211ULL;

// Far more columns than any screen can show; keeps the count an int.
constexpr qreal maxColumns = 100000;

} // namespace

AdaptiveGridLayout::AdaptiveGridLayout(
    GridGeomMemo& memo, qreal minItemWidth, qreal spacing, bool stretch, qreal displayScale)
    : memo_(memo)
    , minItemWidth_(minItemWidth)
    , spacing_(spacing)
    , stretch_(stretch)
    , displayScale_(displayScale)
{
}

qreal AdaptiveGridLayout::pixelFloor(qreal value) const
{
    // A scale of 0 or less counts as 2. At scale 2, 100.7 becomes floor(201.4) / 2 = 100.5.
    const qreal scale = displayScale_ > 0 ? displayScale_ : 2;
    return std::floor(value * scale) / scale;
}

int AdaptiveGridLayout::columnCount(qreal flooredWidth) const
{
    // An unbounded width or a zero cell-plus-gap gives no finite quotient:
    // such grids keep one column rather than an undefined count.
    const qreal quotient = std::floor((flooredWidth + spacing_) / (minItemWidth_ + spacing_));
    // One gap is added above because n cells have n - 1 gaps between them. Width 500, cells of 110
    // and gap 8 give 508 / 118, so 4 columns.
    if (!std::isfinite(quotient) || quotient < 1)
        return 1;
    return static_cast<int>(std::min(quotient, maxColumns));
}

void AdaptiveGridLayout::resolveGeometry(qreal w0, int tileCount, const MeasureTile& measure, Cache& cache) const
{
    const qreal width = pixelFloor(w0);
    const int columns = columnCount(width);
    // With those numbers, stretched cells are (500 - 24) / 4 = 119 wide. Flooring a stretched cell
    // keeps a row within the width.
    const qreal cellWidth = pixelFloor(stretch_ ? (width - (columns - 1) * spacing_) / columns : minItemWidth_);

    QList<qreal> heights;
    heights.reserve(tileCount);
    std::uint64_t fingerprint = foldStart;
    for (int i = 0; i < tileCount; ++i) {
        const qreal height = measure(i, cellWidth);
        heights.append(height);
        fingerprint = (fingerprint ^ std::bit_cast<std::uint64_t>(static_cast<double>(height))) * foldPrime;
    }

    // The cache is not stamped with the gap, minimum width or stretch, so one Cache belongs to one
    // set of these.
    if (width == cache.width && tileCount == cache.count && fingerprint == cache.heightsFingerprint)
        return;

    // The key holds every setting of the grid, so grids set up differently can share the memo.
    const GridGeomKey key{minItemWidth_, spacing_, stretch_, displayScale_, width, tileCount, fingerprint};
    std::optional<GridGeom> geometry = memo_.lookup(key);
    if (!geometry) {
        GridGeom made{columns, cellWidth, {}, 0};
        for (int start = 0; start < tileCount; start += columns) {
            const int end = std::min(start + columns, tileCount);
            qreal rowHeight = 0;
            for (int i = start; i < end; ++i)
                rowHeight = std::max(rowHeight, heights[i]);
            made.rowHeights.append(rowHeight);
            made.totalHeight += rowHeight;
        }
        // Rows of 40, 60 and 50 with gap 8 total 150 + 16 = 166.
        if (!made.rowHeights.isEmpty())
            made.totalHeight += spacing_ * (made.rowHeights.size() - 1);
        memo_.store(key, made);
        geometry = made;
    }

    cache.width = width;
    cache.count = tileCount;
    cache.heightsFingerprint = fingerprint;
    cache.columns = geometry->columns;
    cache.cellWidth = geometry->cellWidth;
    cache.rowHeights = geometry->rowHeights;
    cache.totalHeight = geometry->totalHeight;
}

QSizeF AdaptiveGridLayout::sizeThatFits(
    std::optional<qreal> proposedWidth, int tileCount, const MeasureTile& measure, Cache& cache) const
{
    // Returns before the cache is touched.
    if (tileCount == 0)
        return {0, 0};
    // No offer becomes width 0, which gives one column.
    const qreal width = pixelFloor(proposedWidth.value_or(0));
    resolveGeometry(width, tileCount, measure, cache);
    return {width, cache.totalHeight};
}

QList<QRectF> AdaptiveGridLayout::placeTiles(
    const QRectF& bounds, int tileCount, const MeasureTile& measure, Cache& cache) const
{
    QList<QRectF> frames;
    if (tileCount == 0)
        return frames;
    resolveGeometry(bounds.width(), tileCount, measure, cache);
    const int columns = cache.columns;
    const qreal cell = cache.cellWidth;
    qreal y = bounds.top();
    frames.reserve(tileCount);
    for (int row = 0; row * columns < tileCount; ++row) {
        const qreal height = row < cache.rowHeights.size() ? cache.rowHeights[row] : 0;
        const int end = std::min(row * columns + columns, tileCount);
        for (int i = row * columns; i < end; ++i)
            frames.append(QRectF(bounds.left() + (i - row * columns) * (cell + spacing_), y, cell, height));
        y += height + spacing_;
    }
    return frames;
}
