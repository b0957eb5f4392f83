/*
 * Cuts a column's display order into contiguous runs and works out where an arrow key lands in
 * them. gridSections builds the runs; the stepping functions find the run of an index with
 * sectionHolding, turn the index into a row and a cell, and clamp the result to items that exist.
 * Nothing is kept between calls, so indices and sections must come from the same layout.
 */
#include "Panel/State/Selection/GridNavigation.h"

#include "Panel/State/Layout/ColumnLayout.h"

#include <algorithm>
#include <cmath>

namespace GridNavigation {

namespace {

int cellsFor(double width, double inset, double cell)
{
    // At least one cell, so the divisions by columnsPerRow stay valid in a very narrow column:
    // width 300 with inset 20 and cell 56 gives 5, width 40 gives 1.
    return std::max(1, static_cast<int>(std::floor((width - inset) / cell)));
}

int rowCount(const GridSection& section)
{
    return (section.count + section.columnsPerRow - 1) / section.columnsPerRow;
}

int lastIndex(const GridSection& section)
{
    return section.startIndex + section.count - 1;
}

// The first row of a run at the given cell, or its last item when shorter.
int firstRowAt(const GridSection& next, int cell)
{
    return next.startIndex + std::min(std::min(cell, next.columnsPerRow - 1), next.count - 1);
}

} // namespace

int singleCharCellsPerRow(double width)
{
    return cellsFor(width, 20, 26);
}

int pinnedCellsPerRow(double width, bool grid)
{
    return grid ? cellsFor(width, 20, 56) : 1;
}

int unpinnedCellsPerRow(double width, bool grid)
{
    return grid ? cellsFor(width, 10, 56) : 1;
}

GridSections gridSections(const ColumnLayout& layout, double width, bool grid)
{
    if (!layout.showsPinnedSections)
        return {{unpinned, 0, static_cast<int>(layout.visual.size()), unpinnedCellsPerRow(width, grid)}};
    GridSections sections;
    int start = 0;
    const auto append = [&](const QString& title, std::size_t count, int cells) {
        // An empty run is left out, so a step into a neighbouring run always finds an item there.
        if (count == 0)
            return;
        sections.push_back({title, start, static_cast<int>(count), cells});
        start += static_cast<int>(count);
    };
    append(singleChars, layout.pinnedSingleChars.size(), singleCharCellsPerRow(width));
    append(pinned, layout.pinnedRegular.size(), pinnedCellsPerRow(width, grid));
    append(unpinned, layout.unpinned.size(), unpinnedCellsPerRow(width, grid));
    return sections;
}

const GridSection* sectionHolding(int index, const GridSections& sections)
{
    const auto found = std::find_if(sections.begin(), sections.end(), [index](const GridSection& section) {
        return section.startIndex <= index && index < section.startIndex + section.count;
    });
    return found == sections.end() ? nullptr : &*found;
}

std::optional<int> gridStep(int index, const GridSections& sections, int rowDelta, int cellDelta)
{
    const GridSection* section = sectionHolding(index, sections);
    if (!section)
        return std::nullopt;
    const std::size_t k = static_cast<std::size_t>(section - sections.data());
    const int cells = section->columnsPerRow;
    const int offset = index - section->startIndex;
    const int row = offset / cells + rowDelta;
    const int cell = offset % cells + cellDelta;
    // A sideways step stops at the row's edge; it does not continue on the next row.
    if (cell < 0 || cell >= cells)
        return std::nullopt;
    const auto intoNext = [&]() -> std::optional<int> {
        if (k + 1 >= sections.size())
            return std::nullopt;
        return firstRowAt(sections[k + 1], cell);
    };
    if (row < 0) {
        if (k == 0)
            return std::nullopt;
        const GridSection& previous = sections[k - 1];
        const int lastRowStart = (rowCount(previous) - 1) * previous.columnsPerRow;
        // Up enters the last row: with 7 items in rows of 5 that row starts at offset 5, so cell 3
        // asks for offset 8 and gets 6, the last item.
        return previous.startIndex + std::min(lastRowStart + std::min(cell, previous.columnsPerRow - 1), previous.count - 1);
    }
    if (row >= rowCount(*section))
        return intoNext();
    const int target = row * cells + cell;
    if (target < section->count)
        return section->startIndex + target;
    // An empty cell of the last, partly filled row.
    if (cellDelta > 0)
        return std::nullopt;
    if (rowDelta <= 0)
        return lastIndex(*section);
    // Down onto the gap passes over the short row: from offset 3 of 7 items in rows of 5, offset 8
    // is empty, so the step goes to the next run or is absent.
    return intoNext();
}

int keepGridColumn(int from, int to, const GridSections& sections)
{
    const GridSection* target = sectionHolding(to, sections);
    if (!target || target->columnsPerRow < 2)
        return to;
    const GridSection* origin = sectionHolding(from, sections);
    if (!origin)
        return to;
    const int cells = target->columnsPerRow;
    const int rowStart = target->startIndex + ((to - target->startIndex) / cells) * cells;
    // Coming from cell 7 of a wider run into rows of 5, the cell is cut to 4.
    const int cell = std::min(cells - 1, (from - origin->startIndex) % origin->columnsPerRow);
    return std::min(lastIndex(*target), rowStart + cell);
}

} // namespace GridNavigation
