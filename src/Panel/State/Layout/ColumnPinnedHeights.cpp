/*
 * Keeps one object of measured heights per column title; forColumn makes it on first request, and
 * record and height tie its values to one owner.
 */
#include "Panel/State/Layout/ColumnPinnedHeights.h"

ColumnPinnedHeights* ColumnPinnedHeightRegistry::forColumn(const QString& title)
{
    auto& entry = heights_[title];
    if (!entry)
        entry.reset(new ColumnPinnedHeights);
    return entry.get();
}

std::optional<double> ColumnPinnedHeights::height(bool grid, const QUuid& owner) const
{
    if (owner_ != owner)
        return std::nullopt;
    return grid ? grid_ : list_;
}

void ColumnPinnedHeights::record(double height, bool grid, const QUuid& owner)
{
    if (owner_ != owner) {
        owner_ = owner;
        list_.reset();
        grid_.reset();
    }
    std::optional<double>& stored = grid ? grid_ : list_;
    // An equal height emits nothing, but after an owner change both values are empty, so any
    // height counts as new.
    if (stored == height)
        return;
    stored = height;
    if (grid)
        emit gridChanged();
    else
        emit listChanged();
}
