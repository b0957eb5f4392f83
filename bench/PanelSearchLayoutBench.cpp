// A search keystroke in the shown panel view, side by side over 200 mixed
// items (texts, code, links, files, colours, images, a few pins): a word
// typed letter by letter and deleted again. Per keystroke, the median of the
// GUI thread's CPU time from the change of the text to the painted result
// (argument 0: what the result damaged, painted by the event loop) or to the
// result laid out, without paint (argument 1), and
// how many row views a keystroke made anew and kept on average. Goal for
// the whole keystroke: 4 ms.
#include "Model/ClipboardItem.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TestPanelServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

std::shared_ptr<ClipboardItem> mixedItem(int n, const QDateTime& at)
{
    static const ClipboardItemType kinds[] = {ClipboardItemType::text, ClipboardItemType::code, ClipboardItemType::link,
        ClipboardItemType::file, ClipboardItemType::color, ClipboardItemType::text};
    const bool image = n % 10 == 0;
    auto item = ClipboardItem::create(image ? ClipboardItemType::media : kinds[n % 6]);
    if (image) {
        item->setMediaImageData(QByteArray(16 * 1024, char(n)));
        item->setPreviewText(QStringLiteral("Image entry %1").arg(n));
    } else if (item->type() == ClipboardItemType::color) {
        item->setColorHex(QStringLiteral("#%1").arg(n * 2654435 % 0xffffff, 6, 16, QLatin1Char('0')));
        item->setTextContent(*item->colorHex());
        item->setPreviewText(*item->colorHex());
    } else if (item->type() == ClipboardItemType::link) {
        item->setTextContent(QStringLiteral("https://example.org/entry/%1").arg(n));
        item->setPreviewText(item->textContent());
    } else if (item->type() == ClipboardItemType::file) {
        item->setFileURLString(QStringLiteral("file:///tmp/entry-%1.txt").arg(n));
        item->setPreviewText(QStringLiteral("entry-%1.txt").arg(n));
    } else {
        QString text = QStringLiteral("copied entry %1 ").arg(n);
        while (text.size() < 160)
            text += QStringLiteral("lorem ipsum dolor sit amet %1\n").arg(n);
        item->setTextContent(text);
        item->setPreviewText(text.left(200));
    }
    item->setTimestamp(at);
    if (n % 20 == 7) {
        item->setIsPinned(true);
        item->setPinnedTimestamp(at);
    }
    return item;
}

qint64 threadNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The row views that exist, or only those shown.
QSet<ClipboardItemRow*> rowsOf(const QWidget& view, bool shownOnly)
{
    QSet<ClipboardItemRow*> rows;
    for (ClipboardItemRow* row : view.findChildren<ClipboardItemRow*>())
        if (!shownOnly || row->isVisibleTo(&view))
            rows.insert(row);
    return rows;
}

void BM_SearchKeystrokeLayout(benchmark::State& state)
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    ModelContext& context = store->mainContext();
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-3);
    for (int n = 0; n < 200; ++n)
        context.insert(mixedItem(n, start.addSecs(n * 37)));
    context.save();
    TestPanelServices panel;
    PanelController controller(nullptr, panel.clock(), panel.stagingDeadlines());
    ClipboardPanelView view(controller, context, panel.services());
    view.resize(960, 500);
    view.show();
    QApplication::processEvents();
    view.repaint();

    const QString word = QStringLiteral("entry 12");
    QStringList texts;
    for (qsizetype i = 1; i <= word.size(); ++i)
        texts << word.left(i);
    for (qsizetype i = word.size() - 1; i >= 0; --i)
        texts << word.left(i);

    // Argument 1 holds the view's updates back while the result lands, so
    // that the figure is the search and the layout alone, without paint.
    const bool layoutOnly = state.range(0) == 1;
    std::vector<double> times;
    double made = 0;
    double kept = 0;
    SearchFieldState& search = view.state().searchState();
    for (auto _ : state) {
        for (const QString& text : texts) {
            const QSet<ClipboardItemRow*> existing = rowsOf(view, false);
            const QSet<ClipboardItemRow*> shown = rowsOf(view, true);
            const qint64 begin = threadNs();
            view.setUpdatesEnabled(!layoutOnly);
            search.setText(text);
            QElapsedTimer guard;
            guard.start();
            while ((view.state().appliedSearchText() != text || controller.isSearchRebuilding()) && guard.elapsed() < 5000)
                QApplication::processEvents();
            const qint64 applied = threadNs();
            // What the result damaged is painted as the event loop paints it.
            if (!layoutOnly)
                QApplication::processEvents();
            const qint64 done = threadNs();
            times.push_back(double((layoutOnly ? applied : done) - begin) / 1e6);
            if (layoutOnly) {
                view.setUpdatesEnabled(true);
                view.repaint();
            }
            const QSet<ClipboardItemRow*> after = rowsOf(view, true);
            made += double((after - existing).size());
            kept += double((after & shown).size());
            if (qEnvironmentVariableIsSet("STOVARY_BENCH_EACH"))
                qInfo("%-10s %6.2f ms  made %3lld  kept %3lld", qPrintable(u'"' + text + u'"'), times.back(),
                    (after - existing).size(), (after & shown).size());
        }
    }
    const double keys = double(std::max<std::size_t>(1, times.size()));
    state.counters[layoutOnly ? "search_and_layout_ms" : "keystroke_ms"] = median(times);
    state.counters["slowest_ms"] = *std::max_element(times.begin(), times.end());
    state.counters["rows_made_per_key"] = made / keys;
    state.counters["rows_kept_per_key"] = kept / keys;
}
BENCHMARK(BM_SearchKeystrokeLayout)->Arg(0)->Arg(1)->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace
