/*
 * Checks how the arrow keys move the selection through the panel's columns and which item
 * selectFirstResult() picks. A row of the first table passes through arrange(), which fills the
 * fixture's state and controller, then press(), which hands the key to KeyboardNavigation, and
 * now(), which reads the selection back from the same state. The navigation learns the rows on
 * screen from a callback and label editing from an actions object, so the tests steer both by
 * changing plain members. Single tests cover pointer selections, label editing and an empty
 * column, and a second table covers the first result.
 */
#include "Model/AppSettings.h"
#include "Panel/State/Selection/KeyboardNavigation.h"
#include "Panel/State/PanelViewActions.h"
#include "Panel/State/Selection/TabSelectionState.h"
#include "PanelViewFixture.h"

#include <QHash>

namespace {

using Edge = PanelSelectionState::RevealEdge;

enum class Key { up, down, left, right };
// With columns neither mode flag is set; the two others set one flag each.
enum class Layout { columns, tabs, compact };

// A selection together with the edge it is revealed at, so one comparison checks both. The index
// is -1 when now() finds no item selected.
struct Position {
    int column = 0;
    int index = 0;
    Edge edge = Edge::top;

    friend bool operator==(const Position&, const Position&) = default;
};

// Google Test finds this operator through the argument's namespace, so a failed comparison prints
// (1, 5, bottom) instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Position& p)
{
    return out << "(" << p.column << ", " << p.index << ", " << (p.edge == Edge::top ? "top" : "bottom") << ")";
}

// The columns the moves run over, left to right; Files and Colors show grids:
//  0 History  h0-h4 (list)
//  1 Text     six single-character pins, one other pin, t0-t2 (list; its
//             pins show only while its pinned section is expanded)
//  2 Links    empty (a search found nothing there)
//  3 Files    f0-f4 (grid)
//  4 Colors   c0-c6 (grid)
CategoryCache movesCache()
{
    // A trailing * marks a pinned item and is cut off before the item is made. The loop takes each
    // name by value because chop() changes it.
    const auto column = [](const QString& title, const QStringList& names) {
        CategoryEntry entry{title, {}};
        int seconds = 0;
        for (QString name : names) {
            const bool pinned = name.endsWith(QLatin1Char('*'));
            if (pinned)
                name.chop(1);
            entry.items.push_back(PanelTestItems::make({name, "text", ++seconds, pinned}));
        }
        return entry;
    };
    CategoryCache cache;
    cache.visible = {column("History", {"h0", "h1", "h2", "h3", "h4"}),
        column("Text", {"a*", "b*", "c*", "d*", "e*", "f*", "pinned note*", "t0", "t1", "t2"}), column("Links", {}),
        column("Files", {"f0", "f1", "f2", "f3", "f4"}), column("Colors", {"c0", "c1", "c2", "c3", "c4", "c5", "c6"})};
    cache.all = cache.display = cache.visible;
    // Empty columns get no tab, so Colors is at 3 among the tabs but at 4 among the visible
    // columns. The rows for tabs expect column 4: positions count in the visible list.
    for (const CategoryEntry& entry : cache.visible)
        if (!entry.items.empty())
            cache.tabs.push_back(entry);
    return cache;
}

// The table fills these fields by position, so a new field belongs at the end. A {} in a row keeps
// the place of a default; for onScreen it means that no column reports any rows.
struct MoveCase {
    const char* what;
    Key key;
    // The keyboard selection before the key; absent: nothing selected.
    std::optional<std::pair<int, int>> from;
    // After the key; absent: the selection is unchanged.
    std::optional<Position> to;
    // Whether the navigation took the key, which is not the same as moving: at the outer columns a
    // key is taken without effect. In this table just Left and Right with nothing selected are
    // passed on.
    bool handled = true;
    // Per column, the positions of its first and last rows on screen.
    QHash<int, std::pair<int, int>> onScreen = {};
    // Decides how many cells a row holds: at 160 a grid has two and the single-character pins
    // five, at 300 it is five and ten. Down goes from c1 to c3 at 160, and from c0 to c5 at 300.
    double width = 160;
    // Changes what an index in Text refers to. Expanded, the seven pins come first and t0 is at 7;
    // collapsed, t0 is at 0, so Down from 0 gives 1.
    bool textPinsExpanded = false;
    Layout layout = Layout::columns;
    bool historyCollapsed = false;
};

// Lets Google Test show the row's description as the parameter of a failed test.
void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << c.what;
}

// Also serves the TEST_F cases below, which have no parameter. That is why arrange() takes its row
// as an argument: GetParam() may not be called outside a parameterised test.
class KeyboardMoves : public PanelViewFixture, public ::testing::WithParamInterface<MoveCase> {
protected:
    KeyboardMoves()
        : navigation(state, actions, [this](int column) {
            // A column missing from onScreen reports no rows, and wrapping then goes to its very
            // first or last item. The lookup happens at each call, so a test can still change
            // onScreen after construction.
            const auto found = onScreen.constFind(column);
            return found == onScreen.cend() ? std::nullopt : std::optional(*found);
        })
    {
        // These settings are shared by the whole process, so the old modes are read before they
        // are overwritten, and the destructor puts them back. The expectations for Files and
        // Colors count cells per row and would not hold for lists.
        AppSettings& settings = AppSettings::shared();
        savedModes = {settings.filesViewMode(), settings.colorsViewMode()};
        settings.setFilesViewMode(AppSettings::ColumnViewMode::grid);
        settings.setColorsViewMode(AppSettings::ColumnViewMode::grid);
    }
    ~KeyboardMoves() override
    {
        AppSettings::shared().setFilesViewMode(savedModes.first);
        AppSettings::shared().setColorsViewMode(savedModes.second);
    }
    void arrange(const MoveCase& c)
    {
        onScreen = c.onScreen;
        controller.setCurrentColumnWidth(c.width);
        controller.setIsHistoryCollapsed(c.historyCollapsed);
        if (c.textPinsExpanded)
            state.setPinnedExpandedCategories({QStringLiteral("Text")});
        state.setModeFlags(c.layout == Layout::compact, c.layout == Layout::tabs);
        // Set for every layout, but the rows for tabs are the ones that rely on it: there Down
        // with nothing selected has to land in column 4.
        state.tabSelection().setSelectedCategory(QStringLiteral("Colors"));
        state.setCachedCategories(movesCache());
    }
    // Both handlers take the direction as a flag, true for Down and Right, and return whether they
    // took the key.
    bool press(Key key)
    {
        switch (key) {
        case Key::up:
            return navigation.handleVerticalArrowKey(false);
        case Key::down:
            return navigation.handleVerticalArrowKey(true);
        case Key::left:
            return navigation.handleHorizontalArrowKey(false);
        case Key::right:
            return navigation.handleHorizontalArrowKey(true);
        }
        return false;
    }
    Position now() const
    {
        const PanelSelectionState& s = state.selectionState();
        return {s.selectedColumnIndex(), s.selectedItemIndex().value_or(-1), s.navRevealEdge()};
    }

    // The view's side: only the fixture's label edit matters to the arrows.
    struct Actions final : PanelViewActions {
        // Keeps a reference rather than a copy, so a test that sets the fixture's flag later
        // changes what isLabelEditing() answers.
        explicit Actions(const bool& labelEditing)
            : labelEditing(labelEditing)
        {
        }
        bool isLabelEditing() const override { return labelEditing; }
        const bool& labelEditing;
    };

    // Members are built in the order of their declaration: actions binds to labelEditing and
    // navigation is given actions, so these three must keep their order.
    bool labelEditing = false;
    Actions actions{labelEditing};
    QHash<int, std::pair<int, int>> onScreen;
    std::pair<AppSettings::ColumnViewMode, AppSettings::ColumnViewMode> savedModes;
    KeyboardNavigation navigation;
};

TEST_P(KeyboardMoves, SelectTheNextItemAndItsRevealEdge)
{
    const MoveCase& c = GetParam();
    arrange(c);
    PanelSelectionState& selection = state.selectionState();
    // Without a starting point nothing is selected, and the position read below then has the index
    // -1.
    if (c.from)
        selection.selectByKeyboard(c.from->first, c.from->second);
    // A reveal edge no move below sets, so an unchanged one shows.
    selection.setNavRevealEdge(c.to && c.to->edge == Edge::top ? Edge::bottom : Edge::top);
    // Both values are read after the setup, so that only the effect of the key is measured.
    const Position before = now();
    const int sequence = selection.navSequence();

    EXPECT_EQ(press(c.key), c.handled);
    if (c.to) {
        EXPECT_EQ(now(), *c.to);
        EXPECT_TRUE(selection.isKeyboardNavigating());
        // One key is one step, even when it passes over the empty Links column on its way to
        // Files.
        EXPECT_EQ(selection.navSequence(), sequence + 1) << "every move is announced to the columns";
    } else {
        // Holds for keys passed on and for keys taken without effect alike: where nothing moves,
        // nothing may be announced.
        EXPECT_EQ(now(), before);
        EXPECT_EQ(selection.navSequence(), sequence);
    }
}

// Shows h1 to h3 of h0 to h4. Up from h0 therefore wraps to 3 instead of 4, and Down from h4 to 1
// instead of 0.
const QHash<int, std::pair<int, int>> historyScrolled{{0, {1, 3}}};

// A step down or right reveals at the bottom and one up or left at the top; wrapping turns this
// round, and entering another column reveals at the top. Wrapping in a grid keeps the cell: c5 is
// second in its row, so with c2 first on screen Down gives 2 + 1 = 3. The last row holds c6 alone,
// so Up from c1 settles for 6. Entering Files uses the whole row of the first item on screen: if
// that is f3, the row is f2 and f3, and Right takes 2.
INSTANTIATE_TEST_SUITE_P(Table, KeyboardMoves,
    ::testing::Values(
        // Nothing selected.
        MoveCase{"down from nothing takes the default column's first item", Key::down, {}, Position{0, 0, Edge::top}},
        MoveCase{"up from nothing takes the last row on screen", Key::up, {}, Position{0, 3, Edge::bottom}, true,
            historyScrolled},
        MoveCase{"up from nothing without rows on screen takes the last item", Key::up, {}, Position{0, 4, Edge::bottom}},
        MoveCase{"down from nothing skips the collapsed History column", Key::down, {}, Position{1, 0, Edge::top}, true, {},
            160, false, Layout::columns, true},
        MoveCase{"left with nothing selected goes on to the field", Key::left, {}, {}, false},
        MoveCase{"right with nothing selected goes on to the field", Key::right, {}, {}, false},
        // Up and Down in a list.
        MoveCase{"down within a list", Key::down, {{0, 1}}, Position{0, 2, Edge::bottom}},
        MoveCase{"up within a list", Key::up, {{0, 2}}, Position{0, 1, Edge::top}},
        MoveCase{"down from the last item wraps to the first", Key::down, {{0, 4}}, Position{0, 0, Edge::top}},
        MoveCase{"down from the last item of a scrolled column wraps to its first row on screen", Key::down, {{0, 4}},
            Position{0, 1, Edge::top}, true, historyScrolled},
        MoveCase{"up from the first item wraps to the last", Key::up, {{0, 0}}, Position{0, 4, Edge::bottom}},
        MoveCase{"up from the first item wraps to the last row on screen", Key::up, {{0, 0}}, Position{0, 3, Edge::bottom},
            true, historyScrolled},
        MoveCase{"wrapping onto the same item changes nothing", Key::down, {{0, 4}}, {}, true, {{0, {4, 4}}}},
        // Pinned runs: six single characters five to a row, one pin, three items.
        MoveCase{
            "down in the single characters' grid", Key::down, {{1, 0}}, Position{1, 5, Edge::bottom}, true, {}, 160, true},
        MoveCase{"down from a cell with none below enters the pins", Key::down, {{1, 1}}, Position{1, 6, Edge::bottom}, true,
            {}, 160, true},
        MoveCase{
            "down from the pins enters the items", Key::down, {{1, 6}}, Position{1, 7, Edge::bottom}, true, {}, 160, true},
        MoveCase{
            "up from the first item enters the pins", Key::up, {{1, 7}}, Position{1, 6, Edge::top}, true, {}, 160, true},
        MoveCase{"up from the pins enters the single characters' last row", Key::up, {{1, 6}}, Position{1, 5, Edge::top},
            true, {}, 160, true},
        MoveCase{"in a wider column the single characters hold ten to a row", Key::down, {{1, 0}},
            Position{1, 6, Edge::bottom}, true, {}, 300, true},
        MoveCase{"collapsed pins leave the items alone in the order", Key::down, {{1, 0}}, Position{1, 1, Edge::bottom}},
        // Grids: Colors holds c0-c6 two to a row at 160 points.
        MoveCase{"down in a grid", Key::down, {{4, 1}}, Position{4, 3, Edge::bottom}},
        MoveCase{"down from the grid's end wraps to the same cell of the first row on screen", Key::down, {{4, 5}},
            Position{4, 3, Edge::top}, true, {{4, {2, 6}}}},
        MoveCase{"up from the grid's first row wraps to the same cell of the last row", Key::up, {{4, 1}},
            Position{4, 6, Edge::bottom}},
        MoveCase{"down in a five to a row grid", Key::down, {{4, 0}}, Position{4, 5, Edge::bottom}, true, {}, 300},
        MoveCase{"right within a grid row", Key::right, {{4, 2}}, Position{4, 3, Edge::bottom}},
        MoveCase{"left within a grid row", Key::left, {{4, 3}}, Position{4, 2, Edge::top}},
        // Into other columns.
        MoveCase{"right from a list enters the next column", Key::right, {{0, 3}}, Position{1, 0, Edge::top}},
        MoveCase{"right skips an empty column and enters a grid at its first visible row's first cell", Key::right, {{1, 2}},
            Position{3, 2, Edge::top}, true, {{3, {3, 4}}}},
        MoveCase{"left enters a grid at its first visible row's last cell", Key::left, {{4, 0}}, Position{3, 3, Edge::top},
            true, {{3, {2, 4}}}},
        MoveCase{"left skips an empty column and enters a list at its first row on screen", Key::left, {{3, 0}},
            Position{1, 8, Edge::top}, true, {{1, {8, 9}}}, 160, true},
        MoveCase{"left in the first column changes nothing and takes the key", Key::left, {{0, 2}}, {}},
        MoveCase{"right at the last column's row end changes nothing and takes the key", Key::right, {{4, 1}}, {}},
        MoveCase{"left never enters the collapsed History column", Key::left, {{1, 0}}, {}, true, {}, 160, false,
            Layout::columns, true},
        // One column shown alone.
        MoveCase{
            "in tabs left at a row's start stays in the tab", Key::left, {{4, 2}}, {}, true, {}, 160, false, Layout::tabs},
        MoveCase{"in tabs down from nothing takes the tab's first item", Key::down, {}, Position{4, 0, Edge::top}, true, {},
            160, false, Layout::tabs},
        MoveCase{"in tabs wrapping looks at the tab's rows on screen", Key::down, {{4, 6}}, Position{4, 4, Edge::top}, true,
            {{4, {4, 6}}}, 160, false, Layout::tabs},
        MoveCase{"in the compact form right never leaves History", Key::right, {{0, 1}}, {}, true, {}, 160, false,
            Layout::compact}));

// While a label is edited each arrow has to be refused, not merely ignored: the result false
// leaves the key to the text field.
TEST_F(KeyboardMoves, EveryArrowBelongsToALabelBeingEdited)
{
    arrange({});
    state.selectionState().selectByKeyboard(0, 2);
    labelEditing = true;
    for (Key key : {Key::up, Key::down, Key::left, Key::right}) {
        EXPECT_FALSE(press(key));
        EXPECT_EQ(state.selectionState().selectedItemIndex(), 2);
    }
    // The selection made at the start is included in this: selectByKeyboard() alone does not raise
    // the sequence number, only a move by key does.
    EXPECT_EQ(state.selectionState().navSequence(), 0);
}

TEST_F(KeyboardMoves, DownTurnsAPointerSelectionIntoAKeyboardOneEvenWhenNothingMoves)
{
    arrange({});
    PanelSelectionState& selection = state.selectionState();
    // The ids are taken from the state's own cache, so that the hover names items the state really
    // holds.
    const ClipboardItemList& history = state.cachedCategories().visible[0].items;
    // The hovered row is the only one on screen, so wrapping finds itself.
    selection.selectByHover(0, 0, history[0]->id());
    onScreen = {{0, {0, 0}}};
    // Up from the first item wraps to the last row on screen, which is position 0 again, so the
    // key is taken and nothing moves.
    EXPECT_TRUE(press(Key::up));
    EXPECT_EQ(selection.selectedItemIndex(), 0);
    EXPECT_FALSE(selection.isKeyboardNavigating()) << "an Up that does not move leaves the pointer's selection";

    // The same situation for Down: position 4 is the last item and also the first row on screen.
    selection.selectByHover(0, 4, history[4]->id());
    onScreen = {{0, {4, 4}}};
    EXPECT_TRUE(press(Key::down));
    EXPECT_EQ(selection.selectedItemIndex(), 4);
    EXPECT_TRUE(selection.isKeyboardNavigating()) << "Down always turns it into a keyboard selection";
}

TEST_F(KeyboardMoves, SidewaysFromAPointerSelectionStartsThere)
{
    arrange({});
    PanelSelectionState& selection = state.selectionState();
    // At two to a row c2 and c3 share a row, so Right moves within the grid, from the hovered cell
    // and not from a default position.
    selection.selectByHover(4, 2, state.cachedCategories().visible[4].items[2]->id());
    EXPECT_TRUE(press(Key::right));
    EXPECT_EQ(selection.selectedItemIndex(), 3);
    EXPECT_TRUE(selection.isKeyboardNavigating());
}

// Down with nothing selected does not look for a filled column: it stays in the empty History
// although Text has an item. Position 0 then refers to no item, so a reader of the selection has
// to check the column's items first. The result differs from selectFirstResult(), which passes
// over empty columns.
TEST_F(KeyboardMoves, DownIntoAnEmptyDefaultColumnRecordsPositionZero)
{
    CategoryCache cache;
    cache.visible = {
        CategoryEntry{QStringLiteral("History"), {}}, CategoryEntry{QStringLiteral("Text"), {PanelTestItems::make({"t0"})}}};
    cache.all = cache.display = cache.visible;
    state.setCachedCategories(cache);
    EXPECT_TRUE(press(Key::down));
    EXPECT_EQ(state.selectionState().selectedColumnIndex(), 0);
    EXPECT_EQ(state.selectionState().selectedItemIndex(), 0);
    EXPECT_TRUE(navigation.selectedColumn()->items.empty());
}

// Each column is given as a title and a number of items. The expected value is a column index, as
// the item is always the first one; absent means that nothing gets selected and the call returns
// false.
struct FirstResultCase {
    const char* what;
    std::vector<std::pair<QString, int>> columns;
    Layout layout;
    bool historyCollapsed;
    std::optional<int> selected;
};

// Prints the description here too, in place of the bytes of the row.
void PrintTo(const FirstResultCase& c, std::ostream* out)
{
    *out << c.what;
}

class FirstResult : public PanelViewFixture, public ::testing::WithParamInterface<FirstResultCase> { };

TEST_P(FirstResult, IsTheTopItemOfTheFirstFilledColumnFromTheDefaultOne)
{
    const FirstResultCase& c = GetParam();
    CategoryCache cache;
    for (const auto& [title, count] : c.columns) {
        CategoryEntry entry{title, {}};
        for (int i = 0; i < count; ++i)
            entry.items.push_back(PanelTestItems::make({title + QString::number(i), "text", i}));
        cache.visible.push_back(entry);
        // Tabs exist for filled columns only, as in movesCache().
        if (count > 0)
            cache.tabs.push_back(entry);
    }
    cache.all = cache.display = cache.visible;
    controller.setIsHistoryCollapsed(c.historyCollapsed);
    state.setModeFlags(c.layout == Layout::compact, c.layout == Layout::tabs);
    // Links is chosen even in rows without such a column; it matters to the row for tabs, where
    // History has items but Links at index 1 must win.
    state.tabSelection().setSelectedCategory(QStringLiteral("Links"));
    state.setCachedCategories(cache);
    PanelViewActions none;
    // No column reports rows on screen, so the expected position 0 is the true top of the column.
    KeyboardNavigation navigation(state, none, [](int) { return std::nullopt; });

    // The return value and the selection have to agree, which is why the same optional decides
    // both checks.
    EXPECT_EQ(navigation.selectFirstResult(), c.selected.has_value()) << c.what;
    const PanelSelectionState& selection = state.selectionState();
    if (c.selected) {
        EXPECT_EQ(selection.selectedColumnIndex(), *c.selected) << c.what;
        EXPECT_EQ(selection.selectedItemIndex(), 0) << c.what;
        EXPECT_EQ(selection.navRevealEdge(), PanelSelectionState::RevealEdge::top);
    } else {
        // A failed search for a result must not leave a position behind, unlike Down into an empty
        // column above.
        EXPECT_FALSE(selection.selectedItemIndex()) << c.what;
    }
}

// The search starts at the default column and goes right. With History collapsed it starts at
// Text, so counts of 2, 0 and 1 give column 2, while 3, 0 and 0 give nothing, since it does not
// turn back to History.
INSTANTIATE_TEST_SUITE_P(Table, FirstResult,
    ::testing::Values(FirstResultCase{"the default column", {{"History", 2}, {"Text", 1}}, Layout::columns, false, 0},
        FirstResultCase{"the next filled column after an empty default one", {{"History", 0}, {"Text", 0}, {"Links", 3}},
            Layout::columns, false, 2},
        FirstResultCase{
            "past a collapsed History column", {{"History", 2}, {"Text", 0}, {"Links", 1}}, Layout::columns, true, 2},
        FirstResultCase{"never a column before the default one", {{"History", 3}, {"Text", 0}, {"Links", 0}},
            Layout::columns, true, std::nullopt},
        FirstResultCase{"the selected tab only", {{"History", 3}, {"Links", 2}, {"Colors", 1}}, Layout::tabs, false, 1},
        FirstResultCase{"an empty single column", {{"History", 0}}, Layout::compact, false, std::nullopt},
        FirstResultCase{"no column at all", {}, Layout::columns, false, std::nullopt}));

} // namespace
