/*
 * Checks the index arithmetic for moving through a column whose items lie in runs with different
 * numbers of cells per row. The column width gives the cells per row, gridSections turns a layout
 * into runs, and gridStep and keepGridColumn use the runs to find the index to go to. A run lists
 * its kind, first index, item count and cells per row, and indices continue from one run into the
 * next. A step with no target gives nullopt, while keepGridColumn falls back to the target it was
 * given.
 */
#include "Panel/State/Layout/ColumnLayout.h"
#include "Panel/State/Selection/GridNavigation.h"
#include "support/PanelTestItems.h"

#include <gtest/gtest.h>

using namespace GridNavigation;

namespace {

// One width in grid or list view, followed by the three cell counts expected for it.
struct CellsCase {
    double width;
    bool grid;
    int singleChars;
    int pinned;
    int unpinned;
};

class CellsPerRow : public ::testing::TestWithParam<CellsCase> { };

TEST_P(CellsPerRow, FollowTheColumnWidth)
{
    const CellsCase& c = GetParam();
    EXPECT_EQ(singleCharCellsPerRow(c.width), c.singleChars);
    EXPECT_EQ(pinnedCellsPerRow(c.width, c.grid), c.pinned);
    EXPECT_EQ(unpinnedCellsPerRow(c.width, c.grid), c.unpinned);
}

INSTANTIATE_TEST_SUITE_P(Widths, CellsPerRow,
    ::testing::Values(CellsCase{160, true, 5, 2, 2}, CellsCase{300, true, 10, 5, 5},
        // Single characters form a grid in list view too.
        CellsCase{160, false, 5, 1, 1}, CellsCase{300, false, 10, 1, 1},
        // Never fewer than one cell, however narrow.
        CellsCase{30, true, 1, 1, 1}, CellsCase{0, true, 1, 1, 1},
        // The unpinned run has the smaller inset: 122 holds two of them, one pin.
        CellsCase{122, true, 3, 1, 2}));

TEST(GridSections, FollowTheLayoutsRunsAndLeaveEmptyRunsOut)
{
    using PanelTestItems::Spec;
    // a and b are pinned single characters and form a run of their own at 0 and 1; the pinned note
    // follows at 2 and the unpinned items at 3 and 4.
    const auto items = PanelTestItems::makeAll({{"a", "text", 1, true}, {"b", "text", 2, true},
        {"pinned note", "text", 3, true}, {"one", "text", 4}, {"two", "text", 5}});
    const ColumnLayout expanded = makeColumnLayout(items, true, false, {}, {});
    EXPECT_EQ(
        gridSections(expanded, 160, true), (GridSections{{singleChars, 0, 2, 5}, {pinned, 2, 1, 2}, {unpinned, 3, 2, 2}}));
    // List view brings the other runs down to one cell per row, but the single characters keep
    // their five.
    EXPECT_EQ(
        gridSections(expanded, 160, false), (GridSections{{singleChars, 0, 2, 5}, {pinned, 2, 1, 1}, {unpinned, 3, 2, 1}}));

    // Without a longer pin the pinned run is missing altogether, not present with a count of 0,
    // and the unpinned run starts at 1.
    const auto noPlainPins = PanelTestItems::makeAll({{"a", "text", 1, true}, {"one", "text", 4}});
    EXPECT_EQ(gridSections(makeColumnLayout(noPlainPins, true, false, {}, {}), 300, true),
        (GridSections{{singleChars, 0, 1, 10}, {unpinned, 1, 1, 5}}));

    // Collapsed pins, or the History column, leave one run over the display order.
    EXPECT_EQ(gridSections(makeColumnLayout(items, false, false, {}, {}), 160, true), (GridSections{{unpinned, 0, 2, 2}}));
    EXPECT_EQ(gridSections(makeColumnLayout(items, true, true, {}, {}), 160, false), (GridSections{{unpinned, 0, 2, 1}}));
    // An empty column still has one run with a count of 0, so the steps must cope with a run that
    // holds no index.
    EXPECT_EQ(gridSections(makeColumnLayout({}, true, false, {}, {}), 160, false), (GridSections{{unpinned, 0, 0, 1}}));
}

struct StepCase {
    const char* what;
    GridSections sections;
    int from;
    int rowDelta;
    int cellDelta;
    std::optional<int> to;
};

// Seven cells three to a row (rows 0-2, 3-5, 6), then three two to a row.
const GridSections sevenThenThree{{singleChars, 0, 7, 3}, {unpinned, 7, 3, 2}};
// Six cells three to a row, then a single item.
const GridSections sixThenOne{{pinned, 0, 6, 3}, {unpinned, 6, 1, 2}};
const GridSections list{{unpinned, 0, 3, 1}};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// StepCase. It prints the description in place of the raw bytes.
void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.what;
}

class GridStep : public ::testing::TestWithParam<StepCase> { };

TEST_P(GridStep, MovesOneCellOrRow)
{
    const StepCase& c = GetParam();
    EXPECT_EQ(gridStep(c.from, c.sections, c.rowDelta, c.cellDelta), c.to) << c.what;
}

// The cell is the offset within the row. From 4, cell 1 of row 3-5, the row below holds only 6, so
// the step goes on to cell 1 of the next run, which is 8. From 5, cell 2, it also ends at 8,
// because that run has only two cells. Upwards, 8 is in cell 1 but the last row above holds only
// 6. Index 10 is one past the end and belongs to no run.
INSTANTIATE_TEST_SUITE_P(Moves, GridStep,
    ::testing::Values(StepCase{"down within the run", sevenThenThree, 3, +1, 0, 6},
        StepCase{"down from a cell with none below enters the next run at that cell", sevenThenThree, 4, +1, 0, 8},
        StepCase{"down into the gap of a short last row, then a narrower next run", sevenThenThree, 5, +1, 0, 8},
        StepCase{"down from the last row enters the next run", sevenThenThree, 6, +1, 0, 7},
        StepCase{"down into a next run shorter than the cell", sixThenOne, 4, +1, 0, 6},
        StepCase{"down off the last run", sevenThenThree, 9, +1, 0, std::nullopt},
        StepCase{"up into the previous run's short last row", sevenThenThree, 8, -1, 0, 6},
        StepCase{"up keeps the cell in the previous run's last row", sevenThenThree, 7, -1, 0, 6},
        StepCase{"up into a full last row keeps the cell", sixThenOne, 6, -1, 0, 3},
        StepCase{"up within the run", sevenThenThree, 6, -1, 0, 3},
        StepCase{"up off the first run", sevenThenThree, 1, -1, 0, std::nullopt},
        StepCase{"right within the row", sevenThenThree, 1, 0, +1, 2},
        StepCase{"right never leaves the row", sevenThenThree, 2, 0, +1, std::nullopt},
        StepCase{"right into the empty cell of a short row", sevenThenThree, 6, 0, +1, std::nullopt},
        StepCase{"left never leaves the row", sevenThenThree, 3, 0, -1, std::nullopt},
        StepCase{"left within the row", sevenThenThree, 8, 0, -1, 7}, StepCase{"a list moves by rows", list, 1, +1, 0, 2},
        StepCase{"a list has no cell beside", list, 1, 0, +1, std::nullopt},
        StepCase{"a list's end", list, 2, +1, 0, std::nullopt},
        StepCase{"an index in no run", sevenThenThree, 10, +1, 0, std::nullopt},
        StepCase{"an empty column", GridSections{{unpinned, 0, 0, 1}}, 0, +1, 0, std::nullopt}));

TEST(KeepGridColumn, LandsInTheTargetRowAtTheSameCell)
{
    // Rows 0-2, 3-5 and 6, then a list from 7 to 9. From 2, cell 2, to the row of 3 gives 3 + 2 =
    // 5.
    const GridSections sections{{singleChars, 0, 7, 3}, {unpinned, 7, 3, 1}};
    EXPECT_EQ(keepGridColumn(2, 3, sections), 5);
    EXPECT_EQ(keepGridColumn(1, 4, sections), 4);
    // The target row is shorter: its last item.
    EXPECT_EQ(keepGridColumn(2, 6, sections), 6);
    // From a list run: its cell is 0.
    EXPECT_EQ(keepGridColumn(8, 2, sections), 0);
    // Into a list run, or past every run: the target itself.
    EXPECT_EQ(keepGridColumn(1, 8, sections), 8);
    EXPECT_EQ(keepGridColumn(1, 42, sections), 42);
    // A start outside the runs has no cell to keep, so the target comes back unchanged.
    EXPECT_EQ(keepGridColumn(42, 4, sections), 4);
}

} // namespace
