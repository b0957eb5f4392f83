/*
 * Keeps one entry per marker widget in a map ordered by registration number, with a hash from the
 * widget's address to that number. Queries walk the map and ask the live widgets for their
 * geometry, so no rectangle is stored between calls. Registering fills both containers and
 * unregistering removes from both. A hit test also drops the entries of freed widgets, while the
 * const queries skip them and leave them in place.
 */
#include "Panel/State/Pointer/HoverMarkerStore.h"

#include "Panel/State/Pointer/HoverMarker.h"

#include <algorithm>
#include <vector>

namespace {
// Minimum edges inside, maximum edges outside.
bool containsPoint(const QRectF& rect, const QPointF& point)
{
    // Rows that share an edge never both match: with rows at 0–20 and 20–40, a point at y = 20
    // belongs to the second.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

bool hasArea(const QRectF& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

// Overlaps the window's content horizontally (both comparisons strict).
bool overlapsHorizontally(const QRectF& rect, const std::optional<QRectF>& content)
{
    return content && rect.right() > content->left() && content->right() > rect.left();
}

// How much of a row must show to count as visible: nearly all of a low
// row, else 20 pt of a list row or 30 pt of a grid tile.
bool isShownEnough(const QRectF& row, const QRectF& column, bool isGrid)
{
    const double least = isGrid ? 30 : 20;
    const double shown = std::min(row.bottom(), column.bottom()) - std::max(row.top(), column.top());
    // A 100 pt list row passes with 19.5 pt showing, a 12 pt row with 11.5 pt.
    return shown >= std::min(row.height(), least) - 0.5;
}
} // namespace

bool HoverMarkerStore::Entry::isInWindow() const
{
    // Liveness is tested first because marker is a plain pointer that dangles once the widget is
    // freed.
    return isLive() && marker->markerWindow() != nullptr;
}

bool HoverMarkerStore::Entry::passesOverride(std::optional<int> overrideColumn) const
{
    return !overrideColumn || *overrideColumn == columnIndex;
}

bool HoverMarkerStore::Entry::isOnPanel(const QRectF& rect) const
{
    // Uses marker unchecked, so callers test for a live entry first. Vertical position plays no
    // part: a row scrolled out above or below still passes.
    return overlapsHorizontally(rect, marker->windowContentFrame());
}

void HoverMarkerStore::registerMarker(HoverMarker* marker, int columnIndex, int itemIndex, const QUuid& itemID, bool isGrid)
{
    // HoverMarker itself is no QObject, so the cast has to find the widget's QObject side at run
    // time. Without one the marker could not be held weakly and is ignored.
    QObject* object = dynamic_cast<QObject*>(marker);
    if (!object)
        return;
    const auto known = seqByObject_.constFind(object);
    if (known != seqByObject_.constEnd()) {
        Entry& entry = entries_.at(*known);
        // The same marker, live: it stands for another item or place.
        if (entry.isLive()) {
            entry.columnIndex = columnIndex;
            entry.itemIndex = itemIndex;
            entry.itemID = itemID;
            entry.isGrid = isGrid;
            return;
        }
        // A freed marker's address came back for a new widget: that one is a new marker.
        entries_.erase(*known);
    }
    // Numbers only grow, which makes map order registration order. For a reused address the insert
    // replaces the old number in the hash.
    const std::uint64_t seq = ++nextSeq_;
    seqByObject_.insert(object, seq);
    entries_.emplace(seq, Entry{object, object, marker, columnIndex, itemIndex, itemID, isGrid, seq});
}

void HoverMarkerStore::unregisterMarker(HoverMarker* marker)
{
    // The cast needs a marker that is still alive. A null or unregistered one finds no number, and
    // nothing changes.
    const auto* object = dynamic_cast<QObject*>(marker);
    const auto seq = seqByObject_.constFind(object);
    if (seq == seqByObject_.constEnd())
        return;
    // The map entry goes first: erasing from the hash invalidates the iterator that supplies the
    // number.
    entries_.erase(*seq);
    seqByObject_.erase(seq);
}

std::optional<HoverMarkerStore::ItemIdentity> HoverMarkerStore::hitTest(const QPointF& point)
{
    const Entry* best = nullptr;
    bool bestHidden = false;
    // Freed entries are only noted during the walk, since erasing the current one would invalidate
    // the loop's iterator.
    std::vector<std::uint64_t> dead;
    for (const auto& [seq, entry] : entries_) {
        if (!entry.isLive()) {
            dead.push_back(seq);
            continue;
        }
        if (!entry.marker->markerWindow() || !entry.passesOverride(overrideColumn_))
            continue;
        const QRectF rect = entry.marker->rectInWindow();
        if (!hasArea(rect) || !containsPoint(rect, point) || !entry.isOnPanel(rect))
            continue;
        const bool hidden = entry.marker->isHiddenOrHasHiddenAncestor();
        // Walked in seq order, so a later candidate of the same kind is newer.
        if (!best || (bestHidden && !hidden) || bestHidden == hidden) {
            // With hidden 1, shown 2, hidden 3 and shown 4 under the point, 2 replaces 1, 3 is
            // passed over and 4 wins.
            best = &entry;
            bestHidden = hidden;
        }
    }
    std::optional<ItemIdentity> answer;
    if (best)
        answer = ItemIdentity{best->columnIndex, best->itemIndex, best->itemID};
    for (std::uint64_t seq : dead) {
        // The weak pointer is null by now, so the stored address is what finds the hash entry. It
        // must be read before the map entry is erased.
        seqByObject_.remove(entries_.at(seq).key);
        entries_.erase(seq);
    }
    return answer;
}

std::optional<QRectF> HoverMarkerStore::itemFrameInWindow(const QUuid& itemID) const
{
    for (const auto& [seq, entry] : entries_) {
        if (entry.itemID != itemID || !entry.isInWindow() || !entry.passesOverride(overrideColumn_))
            continue;
        const QRectF rect = entry.marker->rectInWindow();
        // The first match in registration order is returned, so the oldest usable marker wins
        // here, unlike in itemRectOnScreen.
        if (hasArea(rect) && entry.isOnPanel(rect))
            return rect;
    }
    return std::nullopt;
}

std::optional<QRectF> HoverMarkerStore::itemRectOnScreen(int columnIndex, const QUuid& itemID) const
{
    if (overrideColumn_ && *overrideColumn_ != columnIndex)
        return std::nullopt;
    // The walk runs to its end and keeps overwriting, so of several markers for one item the
    // latest registered is used.
    const Entry* newest = nullptr;
    for (const auto& [seq, entry] : entries_) {
        if (entry.columnIndex != columnIndex || entry.itemID != itemID || !entry.isInWindow())
            continue;
        const QRectF rect = entry.marker->rectInWindow();
        if (hasArea(rect) && entry.isOnPanel(rect))
            newest = &entry;
    }
    if (!newest)
        return std::nullopt;
    // The same marker converts the rectangle, because window coordinates mean something only
    // relative to that marker's own window.
    return newest->marker->windowRectToScreen(newest->marker->rectInWindow());
}

std::optional<QRectF> HoverMarkerStore::columnVisibleRect(int columnIndex) const
{
    if (overrideColumn_ && *overrideColumn_ != columnIndex)
        return std::nullopt;
    for (const auto& [seq, entry] : entries_) {
        if (entry.columnIndex != columnIndex || !entry.isInWindow())
            continue;
        // One marker's scroll area stands for the whole column: the first with a clip rectangle on
        // the panel decides.
        const std::optional<QRectF> clip = entry.marker->scrollClipRectInWindow();
        if (clip && entry.isOnPanel(*clip))
            return clip;
    }
    return std::nullopt;
}

const HoverMarkerStore::Entry* HoverMarkerStore::entryAt(int columnIndex, int itemIndex) const
{
    for (const auto& [seq, entry] : entries_) {
        if (entry.columnIndex == columnIndex && entry.itemIndex == itemIndex && entry.isInWindow())
            return &entry;
    }
    return nullptr;
}

bool HoverMarkerStore::visibilityOfItem(int columnIndex, int itemIndex) const
{
    const std::optional<QRectF> column = columnVisibleRect(columnIndex);
    if (!column)
        return false;
    // Only the first marker of the position counts, even when it fails.
    const Entry* entry = entryAt(columnIndex, itemIndex);
    if (!entry)
        return false;
    const QRectF row = entry->marker->rectInWindow();
    if (row.height() <= 0)
        return false;
    // In a column showing 0–400, a row at 380–401 counts as visible and one at 380–402 does not. A
    // row more than 2 pt taller than the column never does.
    return row.bottom() <= column->bottom() + 1 && row.top() >= column->top() - 1;
}

bool HoverMarkerStore::revealItem(int columnIndex, int itemIndex, bool animated)
{
    HoverMarker* target = nullptr;
    for (const auto& [seq, entry] : entries_) {
        if (entry.columnIndex == columnIndex && entry.itemIndex == itemIndex && entry.isInWindow()
            && entry.isOnPanel(entry.marker->rectInWindow())) {
            // Markers off the panel are passed over and the search goes on, whereas
            // visibilityOfItem judges only the first marker at the position.
            target = entry.marker;
            break;
        }
    }
    if (!target || !target->scrollClipRectInWindow() || target->rectInWindow().height() <= 0)
        return false;
    // The scroll may move widgets and so re-enter the store; nothing of the walk is held.
    target->scrollToVisible(animated);
    // True means the scroll was requested; an animated one may still be running.
    return true;
}

std::optional<std::pair<HoverMarkerStore::ItemIdentity, HoverMarkerStore::ItemIdentity>> HoverMarkerStore::visibleItemRange(
    int columnIndex) const
{
    const std::optional<QRectF> column = columnVisibleRect(columnIndex);
    if (!column)
        return std::nullopt;
    std::optional<ItemIdentity> first;
    std::optional<ItemIdentity> last;
    for (const auto& [seq, entry] : entries_) {
        if (entry.columnIndex != columnIndex || !entry.isInWindow())
            continue;
        const QRectF row = entry.marker->rectInWindow();
        if (row.height() <= 0 || !isShownEnough(row, *column, entry.isGrid))
            continue;
        const ItemIdentity candidate{columnIndex, entry.itemIndex, entry.itemID};
        // Both comparisons are strict, so markers sharing a position leave the earlier registered
        // one in place. A single visible row becomes both first and last.
        if (!first || candidate.itemIndex < first->itemIndex)
            first = candidate;
        if (!last || candidate.itemIndex > last->itemIndex)
            last = candidate;
    }
    if (!first || !last)
        return std::nullopt;
    return std::make_pair(*first, *last);
}

QObject* HoverMarkerStore::hostWindow() const
{
    for (const auto& [seq, entry] : entries_) {
        if (entry.isInWindow())
            return entry.marker->markerWindow();
    }
    return nullptr;
}
