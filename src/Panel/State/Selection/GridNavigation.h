#pragma once

#include <QString>

#include <optional>
#include <vector>

struct ColumnLayout;

// The geometry the arrow keys move through: a column's display order cut
// into runs with a fixed number of cells per row (single-character pins,
// other pins, the unpinned items). A list run has one cell per row. Pure
// functions over indices into the display order.
namespace GridNavigation {

struct GridSection {
    QString title;
    int startIndex = 0;
    int count = 0;
    int columnsPerRow = 1;

    friend bool operator==(const GridSection&, const GridSection&) = default;
};
using GridSections = std::vector<GridSection>;

inline const QString singleChars = QStringLiteral("SingleChars");
inline const QString pinned = QStringLiteral("Pinned");
inline const QString unpinned = QStringLiteral("Unpinned");

// Cells per row of each run in a column width w (points); the
// single-character pins always form a grid.
int singleCharCellsPerRow(double width);
int pinnedCellsPerRow(double width, bool grid);
int unpinnedCellsPerRow(double width, bool grid);

// The runs of a laid-out column: the three pinned and unpinned runs that
// are not empty while the column shows its pinned sections, else one
// "Unpinned" run over the whole display order (also when that is empty).
GridSections gridSections(const ColumnLayout& layout, double width, bool grid);

// One step of rowDelta rows and cellDelta cells (each -1, 0 or +1) from
// index; absent when the step leaves the column, leaves its row sideways or
// the index lies in no run. Vertical steps cross into the neighbouring run,
// keeping the cell where they can.
std::optional<int> gridStep(int index, const GridSections& sections, int rowDelta, int cellDelta);

// The item of to's row at the cell where from stands, or that row's last
// item when the row is shorter; to itself in a list run.
int keepGridColumn(int from, int to, const GridSections& sections);

// The run that holds index, if any.
const GridSection* sectionHolding(int index, const GridSections& sections);

} // namespace GridNavigation
