/*
 * Caches computed grid geometries by their full set of inputs, with a mutex held around each
 * access to the map.
 */
#include "Panel/State/Layout/GridGeomMemo.h"

#include <QHashFunctions>

std::size_t GridGeomKeyHash::operator()(const GridGeomKey& key) const
{
    // qHash of a qreal hashes +0 and -0 alike, as the key's equality demands.
    return qHashMulti(
        0, key.minItemWidth, key.spacing, key.stretch, key.displayScale, key.width, key.count, key.heightsFingerprint);
}

std::optional<GridGeom> GridGeomMemo::lookup(const GridGeomKey& key) const
{
    const std::lock_guard guard(lock_);
    const auto found = map_.find(key);
    if (found == map_.end())
        return std::nullopt;
    // The geometry is copied out while the lock is held, so a later clear cannot affect the
    // caller's result.
    return found->second;
}

void GridGeomMemo::store(const GridGeomKey& key, const GridGeom& geometry)
{
    const std::lock_guard guard(lock_);
    // At 257 entries, even a store for a key already present empties the map first, leaving one
    // entry.
    if (map_.size() >= capacity)
        map_.clear();
    map_.insert_or_assign(key, geometry);
}

std::size_t GridGeomMemo::size() const
{
    const std::lock_guard guard(lock_);
    return map_.size();
}

void GridGeomMemo::clear()
{
    const std::lock_guard guard(lock_);
    map_.clear();
}
