// The hover preview of a 40-line code item: building it and its first paint
// once its lines are highlighted (the highlighting itself runs off the GUI
// thread in the highlight cache and is waited for outside the timing).
#include "Model/ClipboardItem.h"
#include "Panel/Rows/ClipboardItemPreview.h"
#include "../tests/Panel/Rows/PanelRowState.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QString fortyLines()
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("    total += values[%1] * weights[%1]; // step %1").arg(i);
    return lines.join(u'\n');
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_CodePreviewHighlightedPaint(benchmark::State& state)
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    auto item = ClipboardItem::create(ClipboardItemType::code);
    item->setTextContent(fortyLines());
    item->setCodeLanguage(QStringLiteral("cpp"));
    store->mainContext().insert(item);
    const PanelRowState panel;
    {
        // Highlights the forty lines into the cache once.
        ClipboardItemPreview warm(panel.services, item);
        warm.show();
        settle(3000);
    }
    for (auto _ : state) {
        ClipboardItemPreview preview(panel.services, item);
        QImage target(preview.sizeHint(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        preview.render(&painter);
    }
}

} // namespace

BENCHMARK(BM_CodePreviewHighlightedPaint)->Unit(benchmark::kMillisecond);
