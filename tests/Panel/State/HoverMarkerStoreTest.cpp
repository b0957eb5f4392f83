/*
 * Checks the rules by which the store picks, measures and scrolls to registered markers, using
 * fake markers whose rectangle, window, clip area and hidden flag the tests set by hand. The
 * fixture's helper creates a marker, registers it under a fresh identifier and remembers that
 * identifier, so an expected answer can be built from marker, column and index. The tests then
 * change a marker in place and ask again. Registration order matters throughout, because
 * overlapping or duplicate markers are told apart by age. Expected screen positions are the window
 * positions moved by (1000, 500).
 */
#include "Panel/State/Pointer/HoverMarkerStore.h"

#include "support/FakeHoverMarker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Identity = HoverMarkerStore::ItemIdentity;

class HoverMarkerStoreTest : public ::testing::Test {
protected:
    // A marker in the window at rect, registered for (column, position).
    FakeHoverMarker* add(QRectF rect, int column, int index, bool isGrid = false)
    {
        // Each marker has its own heap allocation, so the raw pointers handed to the store and to
        // the tests stay valid when the vector grows.
        markers.push_back(std::make_unique<FakeHoverMarker>(rect, &window));
        FakeHoverMarker* marker = markers.back().get();
        const QUuid id = QUuid::createUuid();
        ids[marker] = id;
        store.registerMarker(marker, column, index, id, isGrid);
        return marker;
    }
    Identity identity(FakeHoverMarker* marker, int column, int index) { return {column, index, ids.at(marker)}; }

    QObject window;
    HoverMarkerStore store;
    std::vector<std::unique_ptr<FakeHoverMarker>> markers;
    std::map<FakeHoverMarker*, QUuid> ids;
};

TEST_F(HoverMarkerStoreTest, AmongOverlappingMarkersTheShownThenTheNewestWins)
{
    FakeHoverMarker* older = add({0, 0, 160, 40}, 0, 0);
    // The older marker covers y 0 to 40 and this one y 20 to 60, so the point (10, 30) lies in
    // both and y 50 only in this one.
    FakeHoverMarker* newer = add({0, 20, 160, 40}, 0, 1);
    const QPointF both(10, 30);
    EXPECT_EQ(store.hitTest(both), identity(newer, 0, 1));

    // Updating the older view keeps its first sequence number.
    store.registerMarker(older, 0, 5, ids.at(older), false);
    EXPECT_EQ(store.hitTest(both), identity(newer, 0, 1));

    // Hiding the newer marker lets the older one win; once both are hidden, age decides again.
    // Being hidden only lowers a marker's rank and does not remove it from hit testing.
    newer->hidden = true;
    EXPECT_EQ(store.hitTest(both), identity(older, 0, 5));
    older->hidden = true;
    EXPECT_EQ(store.hitTest(both), identity(newer, 0, 1));
    EXPECT_EQ(store.hitTest(QPointF(10, 50)), identity(newer, 0, 1)); // only a hidden marker there
}

TEST_F(HoverMarkerStoreTest, MinimumEdgesAreInsideMaximumEdgesOutside)
{
    // The row spans x 10 to 110 and y 20 to 50. A point exactly on 10 or 20 hits, one on 110 or 50
    // misses, so two adjoining rows can never both claim the edge they share.
    FakeHoverMarker* row = add({10, 20, 100, 30}, 1, 2);
    struct Probe {
        QPointF point;
        bool hit;
    };
    for (const Probe& probe : {Probe{{10, 20}, true}, Probe{{109.9, 49.9}, true}, Probe{{110, 30}, false},
             Probe{{50, 50}, false}, Probe{{9.9, 30}, false}, Probe{{50, 19.9}, false}}) {
        SCOPED_TRACE(testing::Message() << probe.point.x() << "," << probe.point.y());
        EXPECT_EQ(store.hitTest(probe.point).has_value(), probe.hit);
    }
    EXPECT_EQ(store.hitTest({10, 20}), identity(row, 1, 2));
}

TEST_F(HoverMarkerStoreTest, MarkersWithoutAreaOrOffThePanelAreNeverFound)
{
    FakeHoverMarker* flat = add({0, 0, 160, 0}, 0, 0);
    FakeHoverMarker* thin = add({0, 0, 0, 40}, 0, 1);
    FakeHoverMarker* right = add({400, 0, 160, 40}, 1, 0); // starts at the content's right edge
    FakeHoverMarker* left = add({-160, 0, 160, 40}, 2, 0); // ends at its left edge
    for (FakeHoverMarker* marker : {flat, thin, right, left}) {
        // The probe lies half a point inside the corner, so a miss comes from the missing area or
        // the place off the panel and not from the edge rule.
        EXPECT_FALSE(store.hitTest(marker->rect.topLeft() + QPointF(0.5, 0.5)));
        EXPECT_FALSE(store.itemFrameInWindow(ids.at(marker)));
    }
    EXPECT_FALSE(store.revealItem(1, 0, false));
    EXPECT_FALSE(store.revealItem(2, 0, false));
    // A refused reveal must not have asked the marker to scroll either.
    EXPECT_EQ(right->scrollRequests + left->scrollRequests, 0);
    // Partly on the panel is on it.
    FakeHoverMarker* overhanging = add({390, 0, 160, 40}, 3, 0);
    // The marker spans x 390 to 550 and the panel ends at 400, so x 395 is in the strip still
    // showing.
    EXPECT_EQ(store.hitTest({395, 10}), identity(overhanging, 3, 0));
}

TEST_F(HoverMarkerStoreTest, TheOverrideColumnNarrowsAllButRevealing)
{
    // Both markers have the same rectangle and differ only in column, so position cannot explain
    // the different answers below.
    FakeHoverMarker* inOne = add({0, 0, 160, 40}, 1, 0);
    add({0, 0, 160, 40}, 2, 0);
    store.setOverrideColumn(2);

    EXPECT_EQ(store.hitTest({10, 10})->columnIndex, 2);
    EXPECT_FALSE(store.itemRectOnScreen(1, ids.at(inOne)));
    EXPECT_FALSE(store.itemFrameInWindow(ids.at(inOne)));
    EXPECT_FALSE(store.visibleItemRange(1));
    EXPECT_FALSE(store.visibilityOfItem(1, 0));
    // Revealing has to reach a column outside the override, and it passes the animation flag on to
    // the marker.
    EXPECT_TRUE(store.revealItem(1, 0, true));
    EXPECT_EQ(inOne->scrollRequests, 1);
    EXPECT_TRUE(inOne->lastScrollAnimated);

    store.setOverrideColumn(std::nullopt);
    EXPECT_EQ(store.itemRectOnScreen(1, ids.at(inOne)), QRectF(1000, 500, 160, 40));
}

TEST_F(HoverMarkerStoreTest, FreedMarkersLeaveAtTheNextHitTestDetachedOnesStay)
{
    add({0, 0, 160, 40}, 0, 0);
    FakeHoverMarker* detached = add({0, 40, 160, 40}, 0, 1);
    detached->window = nullptr;
    // Destroying the marker leaves its registration behind, and the store has to notice by itself
    // that the object is gone.
    markers.front().reset();
    EXPECT_EQ(store.entryCount(), 2u);
    // The map is ordered by address, so its first identifier may belong to either marker. Both the
    // freed and the detached one must give no frame, and asking for a frame drops no entry.
    EXPECT_FALSE(store.itemFrameInWindow(ids.begin()->second));
    EXPECT_EQ(store.entryCount(), 2u);

    EXPECT_FALSE(store.hitTest({10, 10}));
    EXPECT_EQ(store.entryCount(), 1u);
    // The detached one is skipped by every query but kept.
    EXPECT_FALSE(store.hitTest({10, 50}));
    EXPECT_EQ(store.hostWindow(), nullptr);
    EXPECT_EQ(store.entryCount(), 1u);
    // A detached marker counts again as soon as it has a window, without being registered anew.
    detached->window = &window;
    EXPECT_EQ(store.hostWindow(), &window);
}

TEST_F(HoverMarkerStoreTest, ARowMayOverhangItsColumnByOnePoint)
{
    struct Case {
        QRectF row;
        bool visible;
    };
    // The column ends at y 600. A row at 561 ends at 601, one point over, and still counts; at
    // 561.5 it ends at 601.5 and does not. The same allowance holds above the top edge, and a row
    // without height is never visible.
    for (const Case& c : {Case{{0, 100, 160, 40}, true}, Case{{0, 561, 160, 40}, true}, Case{{0, 561.5, 160, 40}, false},
             Case{{0, -1, 160, 40}, true}, Case{{0, -1.5, 160, 40}, false}, Case{{0, 100, 160, 0}, false}}) {
        SCOPED_TRACE(testing::Message() << "row top " << c.row.top() << " height " << c.row.height());
        HoverMarkerStore fresh;
        FakeHoverMarker marker(c.row, &window);
        marker.clipRect = QRectF(0, 0, 160, 600);
        fresh.registerMarker(&marker, 0, 0, QUuid::createUuid(), false);
        EXPECT_EQ(fresh.visibilityOfItem(0, 0), c.visible);
    }
    EXPECT_FALSE(store.visibilityOfItem(0, 0)); // nothing registered
}

TEST_F(HoverMarkerStoreTest, TheVisibleRangeNeedsEnoughOfEachRowShown)
{
    // Column visible from y 100 to 300.
    const QRectF column(0, 100, 160, 200);
    struct Row {
        QRectF rect;
        bool isGrid;
    };
    // Positions 0..5: a list row with 19.5 pt showing, one with 19.4 pt, a
    // 12 pt row with 11.5 pt, a grid tile with 29.5 pt, one with 29.4 pt.
    const std::vector<Row> rows{{{0, 79.5, 160, 40}, false}, {{0, 79.4, 160, 40}, false}, {{0, 99.5, 160, 12}, false},
        {{0, 270.5, 160, 40}, true}, {{0, 270.6, 160, 40}, true}, {{0, 40, 160, 40}, false}};
    std::vector<QUuid> rowIds;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        FakeHoverMarker* marker = add(rows[i].rect, 0, int(i), rows[i].isGrid);
        marker->clipRect = column;
        rowIds.push_back(ids.at(marker));
    }
    const auto range = store.visibleItemRange(0);
    ASSERT_TRUE(range);
    // Positions 0, 2 and 3 qualify. Position 1 falls short by a tenth of a point but lies inside
    // the range, which is given by its two ends only.
    EXPECT_EQ(range->first, (Identity{0, 0, rowIds[0]}));
    EXPECT_EQ(range->second, (Identity{0, 3, rowIds[3]}));

    markers[0]->rect.moveTop(79); // 19 pt showing
    // Position 0 now ends at y 119 and shows too little, and position 1 still does, so the range
    // begins at 2.
    EXPECT_EQ(store.visibleItemRange(0)->first.itemIndex, 2);

    // All rows scrolled away, or no scroll area: no range.
    for (auto& marker : markers)
        marker->rect.moveTop(1000);
    EXPECT_FALSE(store.visibleItemRange(0));
    for (auto& marker : markers) {
        // At y 150 the rows would be in view again, which leaves the missing clip area as the only
        // reason for having no range.
        marker->rect.moveTop(150);
        marker->clipRect.reset();
    }
    EXPECT_FALSE(store.visibleItemRange(0));
}

TEST_F(HoverMarkerStoreTest, RevealingNeedsAWindowAScrollAreaAndHeight)
{
    FakeHoverMarker* row = add({0, 0, 160, 40}, 0, 0);
    row->window = nullptr;
    EXPECT_FALSE(store.revealItem(0, 0, false));
    row->window = &window;
    row->clipRect.reset();
    EXPECT_FALSE(store.revealItem(0, 0, false));
    row->clipRect = QRectF(0, 0, 400, 600);
    EXPECT_TRUE(store.revealItem(0, 0, false));
    EXPECT_EQ(row->scrollRequests, 1);
    EXPECT_FALSE(row->lastScrollAnimated);
    EXPECT_FALSE(store.revealItem(0, 1, false));
}

TEST_F(HoverMarkerStoreTest, TheScreenRectIsTheNewestMarkerOfTheItemInThatColumn)
{
    const QUuid shared = QUuid::createUuid();
    FakeHoverMarker first({0, 0, 160, 40}, &window);
    FakeHoverMarker second({0, 80, 160, 40}, &window);
    FakeHoverMarker otherColumn({200, 0, 160, 40}, &window);
    store.registerMarker(&first, 0, 0, shared, false);
    store.registerMarker(&second, 0, 2, shared, false);
    store.registerMarker(&otherColumn, 1, 0, shared, false);

    // The second marker is the newest of this item in column 0, and its y of 80 becomes 580 on
    // screen. The marker in column 1 is newer still but must not answer for column 0.
    EXPECT_EQ(store.itemRectOnScreen(0, shared), QRectF(1000, 580, 160, 40));
    EXPECT_EQ(store.itemRectOnScreen(1, shared), QRectF(1200, 500, 160, 40));
    // The window frame is the first qualifying one.
    EXPECT_EQ(store.itemFrameInWindow(shared), QRectF(0, 0, 160, 40));
}

} // namespace
