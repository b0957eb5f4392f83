// A column of 500 items: its first layout, and each frame of scrolling
// through it (layout of the views that come into range plus a paint).
#include "Model/ClipboardItem.h"
#include "Panel/State/PanelServices.h"
#include "Panel/Columns/CategoryColumn.h"
#include "../tests/Panel/Rows/PanelRowState.h"
#include "Panel/Columns/ColumnScrollBody.h"

#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

ClipboardItemList makeItems(int count)
{
    ClipboardItemList items;
    for (int i = 0; i < count; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("A copied line of text, number %1, long enough to be elided").arg(i));
        // The first 20 items are pinned a minute apart, from 08:00 for item 0 to 08:19 for item
        // 19. The index serves as the minute, so this bound must stay at 60 or below for the times
        // to be valid.
        if (i < 20) {
            item->setIsPinned(true);
            item->setPinnedTimestamp(QDateTime(QDate(2026, 1, 1), QTime(8, i)));
        }
        items.push_back(item);
    }
    return items;
}

void prepare(CategoryColumn& column)
{
    column.resize(300, 700);
    // Plain labels stand in for the real rows, so the figures show the column's own work. The
    // parent owns each label. The text is dereferenced unchecked, which holds because makeItems
    // gives each item a text. At 44 high, about 16 rows fill the 700 of the column.
    column.setViewFactory([](const ColumnItemSlot& slot, QWidget* parent) {
        auto* label = new QLabel(*slot.item->textContent(), parent);
        label->setFixedHeight(44);
        return label;
    });
    // Shown before the inputs arrive, so that they are laid out for a visible widget of known
    // size.
    column.show();
}

CategoryColumn::Inputs inputsFor(const ClipboardItemList& items)
{
    CategoryColumn::Inputs inputs;
    inputs.title = QStringLiteral("Text");
    inputs.items = items;
    inputs.columnWidth = 300;
    inputs.pinnedExpandedSnapshot = true;
    return inputs;
}

void BM_ColumnFirstLayout(benchmark::State& state)
{
    const ClipboardItemList items = makeItems(500);
    // Declared before the columns that use its services, so it is destroyed after them.
    const PanelRowState panel;
    for (auto _ : state) {
        // The layout cache is shared between columns; left filled, it could spare later rounds the
        // work that a first layout has to do. Clearing it, and building and destroying the column,
        // count in the time.
        ColumnLayoutMemo::clearSharedCache();
        CategoryColumn column{panel.panel.services(), panel.services};
        prepare(column);
        column.setInputs(inputsFor(items));
        benchmark::DoNotOptimize(column.body()->contentHeight());
    }
}
BENCHMARK(BM_ColumnFirstLayout)->Unit(benchmark::kMillisecond);

void BM_ColumnScrollFrame(benchmark::State& state)
{
    const ClipboardItemList items = makeItems(500);
    const PanelRowState panel;
    CategoryColumn column{panel.panel.services(), panel.services};
    prepare(column);
    column.setInputs(inputsFor(items));
    QScrollBar* bar = column.body()->verticalScrollBar();
    // One image serves all frames, which keeps its allocation out of the timing.
    QImage frame(column.size(), QImage::Format_ARGB32_Premultiplied);
    // The offset wraps round at the end of the range: with a maximum of 21,300, 21,240 is followed
    // by 60. That frame jumps back to the top instead of moving on by 120. The maximum must not be
    // zero, which the 500 items in a 700 high column provide for.
    int step = 0;
    for (auto _ : state) {
        // One frame of a fast fling: 120 points, then the frame is drawn.
        step = (step + 120) % bar->maximum();
        bar->setValue(step);
        column.render(&frame);
    }
}
BENCHMARK(BM_ColumnScrollFrame)->Unit(benchmark::kMillisecond);

} // namespace
