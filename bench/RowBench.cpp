// One list row of each kind: a warm paint (content cached, code lines
// highlighted), a cold paint (the content drawn again) and a paint while
// hovered (the corner fade applied). And one step of a sideways swipe with
// a column's worth of swipeable rows shown, all told by the tracker.
#include "Model/ClipboardItem.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "../tests/Panel/Rows/PanelRowState.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/Rows/SwipeableRow.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Encodes a plain 96 by 64 picture as PNG bytes, which the link and both media kinds use as their
// thumbnail, so no picture file has to be on disk.
QByteArray png()
{
    QImage image(96, 64, QImage::Format_ARGB32);
    image.fill(QColor("#3A7D44"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds the item for one kind and inserts it into the context. The kind indexes the array below
// without a bounds check, so it must stay within 0 to 7.
std::shared_ptr<ClipboardItem> makeItem(ModelContext& context, int kind)
{
    // The last two are a video (play badge over its picture) and a group of files.
    const ClipboardItemType types[] = {ClipboardItemType::text, ClipboardItemType::code, ClipboardItemType::link,
        ClipboardItemType::color, ClipboardItemType::file, ClipboardItemType::media, ClipboardItemType::media,
        ClipboardItemType::file};
    auto item = ClipboardItem::create(types[kind]);
    if (kind == 6)
        item->setMediaSubtypeRaw(QStringLiteral("video"));
    // Kinds 4 and 7 are both files with the same text; the second URL here is what makes 7 the
    // group.
    if (kind == 7) {
        item->setFileURLString(QStringLiteral("file:///tmp/a.txt"));
        item->setAdditionalFileURLStrings(QStringList{QStringLiteral("file:///tmp/b.txt")});
    }
    // The switch goes by type, not kind: 5 and 6 share the media case and its picture, while 0, 4
    // and 7 take the default text.
    switch (types[kind]) {
    case ClipboardItemType::code:
        item->setTextContent(QStringLiteral("for (int i = 0; i < n; ++i) {\n    total += values[i] * weights[i];\n"
                                            "    if (total > limit)\n        break;\n}\nreturn total;"));
        break;
    case ClipboardItemType::link:
        item->setTextContent(QStringLiteral("https://www.example.org/articles/winter-gardens"));
        item->setLinkTitle(QStringLiteral("Winter gardens: what to plant in December"));
        item->setLinkThumbnailData(png());
        break;
    case ClipboardItemType::color:
        item->setTextContent(QStringLiteral("#E77313"));
        item->setColorHex(QStringLiteral("#E77313"));
        break;
    case ClipboardItemType::media:
        item->setMediaThumbnailData(png());
        item->setPreviewText(QStringLiteral("Screenshot"));
        break;
    default:
        item->setTextContent(QStringLiteral("Meeting notes: bring the quarterly figures and the new floor plan"));
        break;
    }
    // Only the media case has set a preview text by now; the other kinds reuse their text content.
    if (!item->previewText())
        item->setPreviewText(item->textContent());
    context.insert(item);
    return item;
}

// Runs the event loop for the whole time given, with no early exit, so work that finishes on other
// threads can be delivered to the widgets.
void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The benchmark's argument picks the kind of item. Hover is set before the row settles, so the
// loop times only painting and, when cold, the invalidation.
void paintRow(benchmark::State& state, bool hovered, bool cold)
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    auto item = makeItem(store->mainContext(), int(state.range(0)));
    const PanelRowState panel;
    ClipboardItemRow row(panel.services, item, {}, {});
    row.resize(320, row.heightForWidth(320));
    row.setSelectionFlags(hovered, false);
    row.show();
    // Lines cut, highlighted and pictures decoded before timing.
    settle(1500);
    QImage target(row.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Called inside the timed loop, so a cold figure includes this call as well as the paint
        // after it.
        if (cold)
            row.itemDidChange();
        // Made anew in each pass: it must end before the next painter can open on the same image.
        QPainter painter(&target);
        row.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // Types alone would label kinds 5 and 6 alike, and 4 and 7 too; the suffixes tell them apart.
    state.SetLabel(item->itemType().toStdString() + (item->mediaSubtype() == MediaSubtype::video ? " video" : "")
        + (item->additionalFileURLStrings() ? " several" : ""));
}

void BM_RowPaintWarm(benchmark::State& state)
{
    paintRow(state, false, false);
}
void BM_RowPaintHovered(benchmark::State& state)
{
    paintRow(state, true, false);
}
void BM_RowPaintCold(benchmark::State& state)
{
    paintRow(state, false, true);
}

// The fingers move one point to and fro over one of 40 rows: the dragged
// row moves, the others only check that they are not engaged.
void BM_SwipeStep(benchmark::State& state)
{
    using Phase = SwipeScrollEvent::Phase;
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    PanelRowState panel;
    // Declared after the store and the panel, so it is destroyed before them, while the services
    // given to its rows still exist.
    QWidget column;
    std::vector<SwipeableRow*> rows;
    for (int i = 0; i < 40; ++i) {
        ClipboardItemRow::Options options;
        options.columnId = QStringLiteral("Bench");
        auto* row = ClipboardItemRow::makeSwipeable(
            new ClipboardItemRow(panel.services, makeItem(store->mainContext(), 0), options, {}), &column);
        // Rows are stacked 50 high, so 40 of them fill the column's height of 2000; row 3 starts
        // at y 150.
        row->setGeometry(0, i * 50, 320, 50);
        rows.push_back(row);
    }
    column.resize(320, 2000);
    column.show();
    settle(300);
    SwipeStateManager& swipes = panel.swipes;
    rows[3]->setIsHovered(true);
    swipes.handleScrollEvent({Phase::began, Phase::none, 0, 0});
    // The gesture begins and travels 20 points before timing, so the loop measures steps of a
    // swipe already under way.
    swipes.handleScrollEvent({Phase::changed, Phase::none, 20, 0});
    qreal step = 1;
    for (auto _ : state) {
        swipes.handleScrollEvent({Phase::changed, Phase::none, step, 0});
        // The sign flips each pass, so the deltas sum to 21, then 20, then 21 again, and the swipe
        // doesn't drift however many iterations run.
        step = -step;
    }
    // Ends the gesture while the rows still exist.
    swipes.handleScrollEvent({Phase::cancelled, Phase::none, 0, 0});
    rows[3]->setIsHovered(false);
}

} // namespace

BENCHMARK(BM_SwipeStep)->Unit(benchmark::kMicrosecond);
// Eight runs, one for each kind; the range must match the array in makeItem.
BENCHMARK(BM_RowPaintWarm)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowPaintHovered)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowPaintCold)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
