#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

class HoverMarker;

// The registry of the invisible markers that every list row and grid tile
// of the panel embeds, one per item shown: which item lies under a window
// point, where an item is, whether a row is wholly visible in its column,
// the first and last visibly shown rows of a column, and scrolling a row
// into view. Every answer comes from the live marker widgets at the time of
// the query. Main thread only, and so without a lock: queries call into
// widget geometry, which may re-enter the store.
class HoverMarkerStore {
public:
    // An item's column, its position in the column's visual order, its id.
    struct ItemIdentity {
        int columnIndex = 0;
        int itemIndex = 0;
        QUuid itemID;

        friend bool operator==(const ItemIdentity&, const ItemIdentity&) = default;
    };

    // Registers marker (a QObject, held weakly) for an item, or updates what
    // it stands for. A marker keeps the sequence number of its first
    // registration; a later-created marker is newer.
    void registerMarker(HoverMarker* marker, int columnIndex, int itemIndex, const QUuid& itemID, bool isGrid);
    // The marker stands for no item until it registers again (then as a new one).
    void unregisterMarker(HoverMarker* marker);

    // While set, hit tests, frames and the visible rects consider only this column.
    std::optional<int> overrideColumn() const { return overrideColumn_; }
    void setOverrideColumn(std::optional<int> column) { overrideColumn_ = column; }

    // The item under a window point: a shown marker wins over a hidden one,
    // then the newest. Removes the entries of freed markers.
    std::optional<ItemIdentity> hitTest(const QPointF& point);
    std::optional<QRectF> itemFrameInWindow(const QUuid& itemID) const;
    std::optional<QRectF> itemRectOnScreen(int columnIndex, const QUuid& itemID) const;
    // The row lies inside its column's visible rect, give or take 1 pt at each edge.
    bool visibilityOfItem(int columnIndex, int itemIndex) const;
    // Asks the row's scroll area to show it; false when it cannot (the
    // column then scrolls by its own means). Ignores the override column.
    bool revealItem(int columnIndex, int itemIndex, bool animated);
    // The visibly shown rows with the smallest and the largest position.
    std::optional<std::pair<ItemIdentity, ItemIdentity>> visibleItemRange(int columnIndex) const;
    // The window of the first live marker that is in one.
    QObject* hostWindow() const;

    std::size_t entryCount() const { return entries_.size(); }

private:
    struct Entry {
        QPointer<QObject> object;
        const QObject* key = nullptr; // the marker's address, also once it is freed
        HoverMarker* marker = nullptr; // valid while object is alive
        int columnIndex = 0;
        int itemIndex = 0;
        QUuid itemID;
        bool isGrid = false;
        std::uint64_t seq = 0;

        bool isLive() const { return !object.isNull(); }
        bool isInWindow() const;
        bool passesOverride(std::optional<int> overrideColumn) const;
        bool isOnPanel(const QRectF& rect) const;
    };

    std::optional<QRectF> columnVisibleRect(int columnIndex) const;
    // The first live entry in a window at (column, position).
    const Entry* entryAt(int columnIndex, int itemIndex) const;

    // Walked in the order markers first registered (by seq).
    std::map<std::uint64_t, Entry> entries_;
    QHash<const QObject*, std::uint64_t> seqByObject_;
    std::uint64_t nextSeq_ = 0;
    std::optional<int> overrideColumn_;
};
