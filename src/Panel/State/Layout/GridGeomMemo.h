#pragma once

#include <QList>
#include <QtGlobal>

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

// Every input of one grid geometry. The fingerprint folds the height of
// every tile, so a tile that grows later (a thumbnail that arrived) never
// meets row heights measured before it grew.
struct GridGeomKey {
    qreal minItemWidth = 0;
    qreal spacing = 0;
    bool stretch = false;
    qreal displayScale = 0;
    qreal width = 0;
    int count = 0;
    std::uint64_t heightsFingerprint = 0;

    bool operator==(const GridGeomKey&) const = default;
};

struct GridGeomKeyHash {
    std::size_t operator()(const GridGeomKey& key) const;
};

struct GridGeom {
    int columns = 1;
    qreal cellWidth = 0;
    QList<qreal> rowHeights;
    qreal totalHeight = 0;
};

// Grid geometries shared by every column of the panel. Emptied wholesale
// before a store once it holds the cap, so it never grows past it.
class GridGeomMemo {
public:
    static constexpr std::size_t capacity = 257;

    std::optional<GridGeom> lookup(const GridGeomKey& key) const;
    void store(const GridGeomKey& key, const GridGeom& geometry);
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex lock_;
    std::unordered_map<GridGeomKey, GridGeom, GridGeomKeyHash> map_;
};
