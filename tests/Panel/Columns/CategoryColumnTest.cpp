/*
 * Exercises one CategoryColumn as a real widget inside a shown window, from the rows it makes to
 * the clicks, wheel steps and drags it answers. A test fills an Inputs value, passes it to
 * setInputs, and reads the outcome from the column's layout, its body and header, or from the
 * handlers the inputs carry. Selection, drag state and hover markers live in objects that the test
 * and the column share, so a test changes those directly and the column reacts. Later tests add a
 * recorder of paint events, to show what a pass repaints, and drop the label factory to see the
 * column's own tiles and buttons.
 */
#include "Model/ClipboardItem.h"
#include "Panel/Rows/PanelRowState.h"
#include "Panel/State/PanelServices.h"
#include "Panel/Columns/CategoryColumn.h"
#include "Panel/Columns/ColumnHeaderShell.h"
#include "Panel/Columns/ColumnScrollBody.h"
#include "Panel/Rows/GridItemCell.h"
#include "Panel/Rows/ItemNumberBadge.h"
#include "Panel/Rows/SingleCharButton.h"
#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/Layout/PanelChrome.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "support/FakeClock.h"
#include "support/FakeFrameClock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// The first pinnedCount items are the pins, one minute apart from 8:00, so a lower index is an
// older pin: makeItems(4, 3) gives pins at 8:00, 8:01 and 8:02 and one unpinned item. The minute
// is the index, so more than 60 pins would produce invalid times. The texts have many characters
// and differ from each other, so no item counts as a single character unless a test rewrites its
// text.
ClipboardItemList makeItems(int count, int pinnedCount = 0)
{
    ClipboardItemList items;
    for (int i = 0; i < count; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("Copied text number %1").arg(i));
        if (i < pinnedCount) {
            item->setIsPinned(true);
            item->setPinnedTimestamp(QDateTime(QDate(2026, 1, 1), QTime(8, i)));
        }
        items.push_back(item);
    }
    return items;
}

// Members are destroyed in reverse order, so the column goes first, while the window, the
// selection, the chrome and the store it points to still exist. As a child that dies before its
// parent, it also leaves the window's child list in time and is not deleted twice.
class CategoryColumnTest : public ::testing::Test {
protected:
    CategoryColumnTest()
    {
        // The cache is static and outlives a fixture; without this, layouts from an earlier test
        // in the same process could be reused here.
        ColumnLayoutMemo::clearSharedCache();
        window.resize(280, 600);
        column.setParent(&window);
        column.resize(280, 600);
        // The heights tell the two forms apart: a view 44 high was asked for as a row, one 64 high
        // as anything else. The counter goes up with each call, so it also counts views that are
        // made and then thrown away.
        column.setViewFactory([this](const ColumnItemSlot& slot, QWidget* parent) {
            ++made;
            auto* label = new QLabel(*slot.item->textContent(), parent);
            label->setFixedHeight(slot.role == ColumnItemSlot::Role::row ? 44 : 64);
            return label;
        });
        ColumnEnvironment environment;
        environment.panelChrome = &chrome;
        column.setEnvironment(environment);
        column.setSelectionState(&selection);
        window.show();
    }

    // The expansion handler only records what the column asks for. Nothing feeds the answer back,
    // so a test that needs the section open sets pinnedExpandedSnapshot itself.
    CategoryColumn::Inputs inputsFor(QString title, ClipboardItemList items)
    {
        CategoryColumn::Inputs inputs;
        inputs.title = std::move(title);
        inputs.items = std::move(items);
        inputs.columnWidth = 280;
        inputs.setPinnedExpanded = [this](bool expanded) { expandedReports.push_back(expanded); };
        return inputs;
    }

    FakeClock clock;
    PanelChrome chrome;
    PanelSelectionState selection;
    HoverMarkerStore store; // outlives the column's markers
    QWidget window;
    PanelRowState rows;
    CategoryColumn column{rows.panel.services(), rows.services};
    int made = 0;
    std::vector<bool> expandedReports;
};

} // namespace

TEST_F(CategoryColumnTest, FiveHundredItemsMakeRowsOnlyForTheVisibleRange)
{
    // About 13 rows of 44 fit into a height of 600. The bounds of 5 and 40 leave room for the
    // header and for some rows beyond the visible edge, yet fail if the number of rows follows the
    // 500 items.
    column.setInputs(inputsFor(QStringLiteral("Text"), makeItems(500)));
    EXPECT_GT(column.body()->madeHistoryViewCount(), 5);
    EXPECT_LT(column.body()->madeHistoryViewCount(), 40);
    EXPECT_LT(made, 40);
}

TEST_F(CategoryColumnTest, AKeyboardMoveRevealsTheSelectedItem)
{
    CategoryColumn::Inputs inputs = inputsFor(QStringLiteral("Text"), makeItems(200));
    inputs.columnIndex = 2;
    column.setInputs(inputs);
    // The keyboard index counts in visual order, so the expected item is looked up there and not
    // in the list passed in.
    const QUuid target = column.layout().visual[150]->id();
    EXPECT_FALSE(column.body()->isItemVisible(target));
    // Edge and index are set before the sequence number goes up, so whatever the column reads at
    // that moment already belongs to the new move.
    selection.setNavRevealEdge(PanelSelectionState::RevealEdge::bottom);
    selection.selectByKeyboard(2, 150);
    selection.setNavSequence(selection.navSequence() + 1);
    EXPECT_TRUE(column.body()->isItemVisible(target));

    // A move in another column leaves this one where it is.
    const qreal offset = column.body()->scrollOffset();
    // Index 0 is chosen because a column that ignored the column number would jump to its top, and
    // the offset would change.
    selection.selectByKeyboard(3, 0);
    selection.setNavSequence(selection.navSequence() + 1);
    EXPECT_EQ(column.body()->scrollOffset(), offset);
    // The token names no column, so this one follows it although the selection now sits in column
    // 3.
    selection.setScrollToTopToken(selection.scrollToTopToken() + 1);
    EXPECT_EQ(column.body()->scrollOffset(), 0);
}

TEST_F(CategoryColumnTest, FilesMediaAndColorsSwitchBetweenRowsAndTiles)
{
    CategoryColumn::Inputs inputs = inputsFor(QStringLiteral("Files"), makeItems(12));
    int toggles = 0;
    inputs.onToggleViewMode = [&] { ++toggles; };
    column.setInputs(inputs);
    ASSERT_TRUE(column.header()->showsViewModeToggle());
    // The same item is looked up in both modes, so a different height can only come from the view
    // having changed its form.
    const QUuid first = inputs.items[0]->id();
    EXPECT_EQ(column.body()->viewFor(first)->height(), 44);

    inputs.viewMode = AppSettings::ColumnViewMode::grid;
    column.setInputs(inputs);
    EXPECT_EQ(column.body()->viewFor(first)->height(), 64) << "the item is a tile now";
    const QUuid second = inputs.items[1]->id();
    EXPECT_EQ(column.body()->viewFor(second)->y(), column.body()->viewFor(first)->y()) << "tiles share a row";

    // The point lies 20 in from the header's right edge, where the toggle answers clicks. A click
    // only calls the handler: the mode itself changes when the owner passes new inputs.
    QTest::mouseClick(column.header(), Qt::LeftButton, {}, QPoint(column.header()->width() - 20, 32));
    EXPECT_EQ(toggles, 1);

    column.setInputs(inputsFor(QStringLiteral("Text"), makeItems(3)));
    EXPECT_FALSE(column.header()->showsViewModeToggle());
}

TEST_F(CategoryColumnTest, ThePinnedSectionOpensFromItsBarAndTheHistoryColumnHasNone)
{
    // Three of the eight items are pinned. The same items are used again for the history column
    // below, so its missing section comes from isHistoryColumn and the title, not from a lack of
    // pins.
    CategoryColumn::Inputs inputs = inputsFor(QStringLiteral("Text"), makeItems(8, 3));
    column.setInputs(inputs);
    EXPECT_TRUE(column.layout().hasPinnedSection);
    EXPECT_TRUE(column.hasPinnedItems());
    EXPECT_GT(column.body()->pinnedFullHeight(), 0) << "the closed section is measured all the same";
    column.togglePinnedSection();
    EXPECT_EQ(expandedReports, std::vector<bool>{true});

    inputs.isHistoryColumn = true;
    inputs.title = QStringLiteral("History");
    column.setInputs(inputs);
    EXPECT_FALSE(column.layout().hasPinnedSection);
    EXPECT_FALSE(column.hasPinnedItems());
}

// A touchpad pulling the content of a column at its top down past it: what
// an elastic scroll view reports as a positive offset, X11 sends as wheel
// steps that a scroll area at its top ignores.
TEST_F(CategoryColumnTest, ATouchpadPullAtTheTopOpensThePinnedSection)
{
    struct Step {
        QPoint pixels;
        QPoint angle;
        Qt::ScrollPhase phase;
    };
    // The angle is eight times the pixel delta, so a step of 12 points also carries 96 angle
    // units. A positive dy moves the content down, towards or past its top.
    const auto phased = [](int dy) { return Step{QPoint(0, dy), QPoint(0, dy * 8), Qt::ScrollUpdate}; };
    // X11 without phases: smooth steps of a fraction of a notch, 5 points each.
    const auto smooth = [](int units) { return Step{QPoint(), QPoint(0, units), Qt::NoScrollPhase}; };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int scrolledDownBy;
        bool opens;
    };
    // The amounts bracket the threshold: three steps of 12 make 36 and open the section, three of
    // 10 make 30 and do not. Eight smooth steps of 40 units, 5 points each, make 40. In the case
    // that turns back the sum runs 12, 24, 4, 16, although its downward steps alone would add up
    // to 36, so the upward step has to be subtracted.
    const Case cases[] = {
        {"phased pixel deltas", {{{}, {}, Qt::ScrollBegin}, phased(12), phased(12), phased(12)}, 0, true},
        {"phase-less smooth steps", std::vector<Step>(8, smooth(40)), 0, true},
        {"a pull of 30 points", {{{}, {}, Qt::ScrollBegin}, phased(10), phased(10), phased(10)}, 0, false},
        {"back before the threshold", {phased(12), phased(12), phased(-20), phased(12)}, 0, false},
        {"not at the top", {phased(12), phased(12), phased(12), phased(12)}, 200, false},
        {"mouse-wheel notches", {{{}, {0, 120}, Qt::NoScrollPhase}, {{}, {0, 120}, Qt::NoScrollPhase}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expandedReports.clear();
        column.setInputs(inputsFor(QStringLiteral("Text"), makeItems(40, 3)));
        ColumnScrollBody* body = column.body();
        body->verticalScrollBar()->setValue(c.scrolledDownBy);
        // A whole second passes on the fake clock before the first step, against 20 milliseconds
        // between steps, so the steps of one case belong together and not to the case before.
        clock.advance(std::chrono::seconds(1));
        QWidget* viewport = body->viewport();
        const QPointF at(viewport->width() / 2.0, 100);
        for (const Step& step : c.steps) {
            // The event lives on the stack, so it is sent and not posted: the queue would take
            // ownership of it. Sending also means that the column has reacted before the clock
            // moves on.
            QWheelEvent event(
                at, viewport->mapToGlobal(at), step.pixels, step.angle, Qt::NoButton, Qt::NoModifier, step.phase, false);
            QApplication::sendEvent(viewport, &event);
            clock.advance(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(expandedReports, c.opens ? std::vector<bool>{true} : std::vector<bool>{});
        if (c.scrolledDownBy > 0) {
            EXPECT_LT(body->verticalScrollBar()->value(), c.scrolledDownBy) << "the steps scroll as usual";
        }
        // The fingers lift (or pause): the pull lets go.
        QWheelEvent end(at, viewport->mapToGlobal(at), {}, {}, Qt::NoButton, Qt::NoModifier, Qt::ScrollEnd, false);
        QApplication::sendEvent(viewport, &end);
        clock.advance(std::chrono::seconds(1));
        // A positive offset is content pulled down past its top, so zero or less means that no
        // pull is still held.
        EXPECT_LE(body->scrollOffset(), 0);
        // Switching to another title with a single item makes the next case's inputs a real
        // change, so it does not go on from the state this case left.
        column.setInputs(inputsFor(QStringLiteral("Code"), makeItems(1)));
    }
}

TEST_F(CategoryColumnTest, ClearAsksFirstAndAClickBesideTheItemsClearsTheSelection)
{
    CategoryColumn::Inputs inputs = inputsFor(QStringLiteral("Code"), makeItems(2));
    int cleared = 0;
    int selectionsCleared = 0;
    inputs.onClearColumn = [&] { ++cleared; };
    inputs.onClearSelection = [&] { ++selectionsCleared; };
    column.setInputs(inputs);
    // The replacement for the alert holds both variables by reference, so changing the answer
    // later is enough to turn a refusal into a consent without installing it again.
    QStringList asked;
    bool answer = false;
    column.setClearConfirmation([&](const QString& name) {
        asked.append(name);
        return answer;
    });
    column.requestClear();
    EXPECT_EQ(cleared, 0) << "a refused confirmation clears nothing";
    answer = true;
    column.requestClear();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Code"), QStringLiteral("Code")}));

    // Two rows of 44 end far above y 500, so the click lands on the empty part of the viewport.
    QTest::mouseClick(column.body()->viewport(), Qt::LeftButton, {}, QPoint(100, 500));
    EXPECT_EQ(selectionsCleared, 1);
}

TEST_F(CategoryColumnTest, ReorderingStoresNewPinTimesOnlyOutsideASearch)
{
    // The list holds shared items, not copies of them: the pin times the column stores can be read
    // through this list.
    ClipboardItemList items = makeItems(4, 3);
    CategoryColumn::Inputs inputs = inputsFor(QStringLiteral("Text"), items);
    column.setInputs(inputs);
    // Pin 0 starts at 8:00 and pin 2 at 8:02. Dropped at the lower edge of pin 2, pin 0 has to get
    // a time later than 8:02, since older pins come first.
    column.reorderPins(items[0], items[2], DropEdge::bottom);
    ASSERT_TRUE(items[0]->pinnedTimestamp() && items[2]->pinnedTimestamp());
    EXPECT_GT(*items[0]->pinnedTimestamp(), *items[2]->pinnedTimestamp());

    // The same kind of move, now during a search, must leave the stored time untouched.
    inputs.isSearching = true;
    column.setInputs(inputs);
    const auto before = items[1]->pinnedTimestamp();
    column.reorderPins(items[1], items[0], DropEdge::bottom);
    EXPECT_EQ(items[1]->pinnedTimestamp(), before);
}

TEST_F(CategoryColumnTest, VisibleRowsRegisterHoverMarkersWithTheirIndex)
{
    // The store is set before the inputs, so it is already there when the first rows are made and
    // can register.
    column.setHoverMarkerStore(&store);
    CategoryColumn::Inputs inputs = inputsFor(QStringLiteral("Text"), makeItems(100));
    inputs.columnIndex = 1;
    column.setInputs(inputs);
    EXPECT_GT(store.entryCount(), 5u);
    EXPECT_TRUE(store.visibilityOfItem(1, 0));
    EXPECT_FALSE(store.visibilityOfItem(1, 90)) << "a row far below is not made, so not visible";
}

TEST_F(CategoryColumnTest, ViewsAreMadeAgainWhenTheColumnMovesToAnotherPlaceOrForm)
{
    // A column that appears on its left moves this one to the next place:
    // its rows and pins answer the keys and the pointer there, not at the old place.
    column.setHoverMarkerStore(&store);
    // With three pins the visual order is pins 0 to 2 and then the history, which makes index 3
    // the first history row. The section is expanded so that the pins have views as well.
    CategoryColumn::Inputs inputs = inputsFor(QStringLiteral("Text"), makeItems(20, 3));
    inputs.columnIndex = 1;
    inputs.pinnedExpandedSnapshot = true;
    column.setInputs(inputs);
    ASSERT_TRUE(store.visibilityOfItem(1, 0));
    const QUuid pin = column.layout().pinned.front()->id();
    const QUuid row = column.layout().unpinned.front()->id();
    // A QPointer turns null when its widget is destroyed. No events are processed between the
    // change and the checks, so the old views must be gone when setInputs or setEnvironment
    // returns; hiding them or deleting them later would fail.
    const QPointer<QWidget> pinView = column.body()->viewFor(pin);
    const QPointer<QWidget> rowView = column.body()->viewFor(row);

    inputs.columnIndex = 2;
    column.setInputs(inputs);
    EXPECT_TRUE(store.visibilityOfItem(2, 0)) << "the first pin";
    EXPECT_TRUE(store.visibilityOfItem(2, 3)) << "the first history row";
    EXPECT_FALSE(store.visibilityOfItem(1, 0));
    EXPECT_TRUE(pinView.isNull());
    EXPECT_TRUE(rowView.isNull());

    // The compact form makes its views anew as well; the same place and form keep them.
    const QPointer<QWidget> kept = column.body()->viewFor(row);
    // Passing equal inputs again is the counterpart: without it, a column that remade its views on
    // every pass would satisfy the test too.
    column.setInputs(inputs);
    EXPECT_EQ(column.body()->viewFor(row), kept.data());
    ColumnEnvironment compact = column.environment();
    compact.columnCompactStyle = true;
    column.setEnvironment(compact);
    EXPECT_TRUE(kept.isNull());
    EXPECT_TRUE(column.body()->viewFor(row));
}

TEST_F(CategoryColumnTest, DraggingAPinOverAnotherMovesItThereOnDrop)
{
    // The pins are at 8:00, 8:01, 8:02 and 8:03.
    ClipboardItemList items = makeItems(6, 4); // four pins, oldest first: 0 1 2 3
    column.setInputs(inputsFor(QStringLiteral("Text"), items));
    ItemDragState& drag = *rows.panel.services().dragState;
    // The shared drag state stands in for a real drag: the column works out the dragged pin from
    // the ID alone.
    drag.setDraggingItemID(items[0]->id());
    ASSERT_EQ(column.draggedPin(), items[0]);

    const std::optional<QRect> target = column.body()->pinnedFrame(items[2]->id());
    ASSERT_TRUE(target);
    // A quarter of the height below the centre is three quarters of the way down, clear of the
    // middle where the edge switches between top and bottom.
    column.pinnedDragMoved(target->center() + QPoint(0, target->height() / 4)); // lower half of pin 2
    EXPECT_EQ(column.dropTarget(), items[2]);
    EXPECT_EQ(column.dropEdge(), DropEdge::bottom);
    ASSERT_TRUE(column.body()->insertionBar());
    EXPECT_EQ(column.body()->insertionBar()->height(), 2) << "rows get a horizontal bar";

    // The drop comes while the dragging ID is still set, because the column needs it to know which
    // pin to move. Pin 0 gets a time between 8:02 and 8:03, which gives the order 1, 2, 0, 3.
    column.pinnedDropped();
    EXPECT_FALSE(column.body()->insertionBar());
    drag.setDraggingItemID({});
    // Pin 0 now lies between pins 2 and 3.
    EXPECT_GT(*items[0]->pinnedTimestamp(), *items[2]->pinnedTimestamp());
    EXPECT_LT(*items[0]->pinnedTimestamp(), *items[3]->pinnedTimestamp());
    EXPECT_FALSE(column.draggedPin());
}

TEST_F(CategoryColumnTest, OnlyPinsOfThisColumnAndOfTheSameGroupTakePart)
{
    ClipboardItemList items = makeItems(4, 2);
    // The text is changed before the column sees the items, so the layout sorts this pin into the
    // single-character group from the start.
    items[1]->setTextContent(QStringLiteral("★")); // a single-character pin
    column.setInputs(inputsFor(QStringLiteral("Text"), items));
    ItemDragState& drag = *rows.panel.services().dragState;

    drag.setDraggingItemID(items[3]->id()); // not pinned
    EXPECT_FALSE(column.draggedPin());
    drag.setDraggingItemID({});

    drag.setDraggingItemID(items[0]->id());
    const std::optional<QRect> character = column.body()->pinnedFrame(items[1]->id());
    ASSERT_TRUE(character);
    column.pinnedDragMoved(character->center());
    EXPECT_FALSE(column.dropTarget()) << "a regular pin never lands among single characters";
    const auto before = items[0]->pinnedTimestamp();
    // Ending the drag by clearing the ID, with the drop marked as inside the panel, must not move
    // the pin either, as no target was accepted.
    drag.setLastDropWasInsidePanel(true);
    drag.setDraggingItemID({});
    EXPECT_EQ(items[0]->pinnedTimestamp(), before);
    drag.setLastDropWasInsidePanel(false);
}

// The posted layout and update requests of a pass, and those they post.
void settle()
{
    // Handling one request can post another, so a single round could leave a repaint pending that
    // would then be counted in the next measurement.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What a widget and its children repaint, in the widget's coordinates.
class PaintedRegion final : public QObject {
public:
    explicit PaintedRegion(QWidget& root)
        : root_(root)
    {
        // Paint events go to each widget separately, so a filter on the column alone would miss
        // its children. On the application it also catches children made after this point.
        qApp->installEventFilter(this);
    }
    ~PaintedRegion() override { qApp->removeEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The check also guards the mapping: mapTo needs root_ to be the widget itself or one of
        // its ancestors. Regions from several paint events add up over the life of the object.
        if (event->type() == QEvent::Paint && widget && (widget == &root_ || root_.isAncestorOf(widget)))
            region += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(&root_, QPoint()));
        // The event is only observed; returning true would keep the widget from painting.
        return false;
    }

private:
    QWidget& root_;
};

TEST_F(CategoryColumnTest, ANewPassRepaintsTheHeaderAndTheDividerOnlyWhenTheyChange)
{
    // The header's hover fade, should the pointer rest on it, is done at
    // once, and keeps no listener on this clock, which goes before the column.
    FakeFrameClock frames;
    frames.setMotionReduced(true);
    ColumnEnvironment environment = column.environment();
    environment.columnChromeMode = PanelChrome::Mode::columns;
    column.setEnvironment(environment);
    // The items are made once and used in each pass, so passes differ only in what a case changes
    // and in the freshly made handlers.
    const ClipboardItemList items = makeItems(3);
    column.setInputs(inputsFor(QStringLiteral("Text"), items));
    settle();
    // The divider takes the last pixel column, which the header's rectangle would otherwise
    // include; a repainted divider would then count as a repainted header. The divider is probed
    // at x 279, five pixels above the bottom and away from the header, so the reverse cannot
    // happen either.
    const QRect header = column.header()->geometry().adjusted(0, 0, -1, 0); // beside the divider
    const QPoint divider(column.width() - 1, column.height() - 5);
    struct Case {
        const char* what;
        std::function<void(CategoryColumn::Inputs&)> change;
        bool header;
        bool divider;
    };
    const Case cases[] = {
        {"the same shown, new actions", [](CategoryColumn::Inputs&) {}, false, false},
        {"a new title", [](CategoryColumn::Inputs& in) { in.title = QStringLiteral("Code"); }, true, false},
        {"the divider shown", [](CategoryColumn::Inputs& in) { in.showDivider = true; }, false, true},
    };
    for (const Case& c : cases) {
        CategoryColumn::Inputs inputs = inputsFor(QStringLiteral("Text"), items);
        c.change(inputs);
        // Recording starts after the previous state has settled and right before the change. The
        // recorder also sees the way back at the end of the loop, but the expectations have been
        // checked by then.
        PaintedRegion painted(column);
        column.setInputs(inputs);
        settle();
        EXPECT_EQ(painted.region.intersects(header), c.header) << c.what;
        EXPECT_EQ(painted.region.contains(divider), c.divider) << c.what;
        column.setInputs(inputsFor(QStringLiteral("Text"), items)); // back as it was
        settle();
    }
}

TEST_F(CategoryColumnTest, TilesAndSingleCharactersFollowTheirItemsToTheirNewPlaces)
{
    // The column's own pieces: no factory.
    column.setViewFactory({});
    ColumnEnvironment environment = column.environment();
    environment.columnShowsNumberBadges = true;
    column.setEnvironment(environment);
    ClipboardItemList items = makeItems(8, 2);
    items[0]->setTextContent(QStringLiteral("a"));
    items[1]->setTextContent(QStringLiteral("b"));
    CategoryColumn::Inputs inputs = inputsFor(QStringLiteral("Files"), items);
    inputs.viewMode = AppSettings::ColumnViewMode::grid;
    inputs.pinnedExpandedSnapshot = true;
    column.setInputs(inputs);
    // The casts give null when the column chose another kind of view, so the assertions below also
    // check that a one-letter pin becomes a button and a file in grid mode a tile.
    auto* character = qobject_cast<SingleCharButton*>(column.body()->viewFor(items[1]->id()));
    auto* tile = qobject_cast<GridItemCell*>(column.body()->viewFor(items[5]->id()));
    ASSERT_NE(character, nullptr);
    ASSERT_NE(tile, nullptr);

    // A search leaves out a pin and two history items before them.
    inputs.isSearching = true;
    // Items 0, 2, 3 and 6 drop out, so both watched items have lost something in front of them.
    inputs.items = {items[1], items[4], items[5], items[7]};
    column.setInputs(inputs);
    // Equal pointers mean the views were kept and moved, unlike after a change of column. A kept
    // view may hold its old index, which is why badge and selection are checked next.
    EXPECT_EQ(column.body()->viewFor(items[1]->id()), character);
    EXPECT_EQ(column.body()->viewFor(items[5]->id()), tile);
    // Places count from 0 and badges from 1. The expected places are read from the layout, so the
    // test does not depend on how the column sorts.
    const int characterPlace = column.layout().indices.value(items[1]->id());
    const int tilePlace = column.layout().indices.value(items[5]->id());
    ASSERT_NE(tile->numberBadge(), nullptr);
    EXPECT_EQ(tile->numberBadge()->number(), tilePlace + 1);
    ASSERT_NE(character->numberBadge(), nullptr);
    EXPECT_EQ(character->numberBadge()->number(), characterPlace + 1);
    selection.selectByKeyboard(0, tilePlace);
    EXPECT_TRUE(tile->isHighlighted()) << "the key of its new place reaches it";
    selection.selectByKeyboard(0, characterPlace);
    EXPECT_TRUE(character->isSelected());
    EXPECT_FALSE(tile->isHighlighted());
}
