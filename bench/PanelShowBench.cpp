// Shortcut to first frame of the warm panel: the toggle, the map by the
// window manager and the first paint, on the display the benchmark runs on
// (QT_QPA_PLATFORM=xcb with a window manager for real figures; offscreen
// measures the program's own part only). Each iteration shows and hides once;
// the panel is created and warmed up before, as at start-up.
#include "PanelBenchSupport.h"
#include "Panel/Window/ClipboardPanel.h"
#include "Panel/Window/PanelShell.h"
#include "Panel/Window/PreviewPanelManager.h"
#include "Model/ClipboardItem.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {
// Counts the panel's paints.
class PaintWatcher final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Shows and hides the warm panel over the given content once per iteration;
// whileHidden runs before each show.
void measureShows(benchmark::State& state, std::function<QWidget*(ClipboardPanel&)> makeContent, int columns,
    std::function<void(ClipboardPanel&)> whileHidden = {})
{
    PanelBench::WarmPanel warm(std::move(makeContent), {columns, false, {}});
    PanelShell& shell = warm.shell();
    PaintWatcher watcher;
    shell.panel()->installEventFilter(&watcher);

    for (auto _ : state) {
        if (whileHidden)
            whileHidden(*shell.panel());
        const int before = watcher.paints;
        const auto start = std::chrono::steady_clock::now();
        shell.togglePanel();
        spinUntil([&] { return watcher.paints > before; });
        const auto shown = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        shell.hidePanel(false);
        spinUntil([&] { return !shell.isPanelVisible(); });
        QCoreApplication::processEvents();
    }
}

// A search field only: the window's own cost.
QWidget* searchFieldOnly(ClipboardPanel&)
{
    auto* content = new QWidget;
    (new QVBoxLayout(content))->addWidget(new QLineEdit(content));
    return content;
}

void BM_ShortcutToFirstFrameOfTheWarmPanel(benchmark::State& state)
{
    measureShows(state, searchFieldOnly, 3);
}

// The same after each hide let go of the window's pixels, as a long-hidden
// panel does: the first frame paints the whole window into a new buffer.
void BM_ShortcutToFirstFrameOfThePanelAfterItsPixelsWentAway(benchmark::State& state)
{
    measureShows(state, searchFieldOnly, 3, [](ClipboardPanel& panel) { panel.releasePixels(); });
}

// The panel view over 200 texts and links, what the user sees; whileHidden
// runs before each show.
void measureViewShows(benchmark::State& state, std::function<void(ClipboardPanel&)> whileHidden = {})
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    for (int i = 0; i < 200; ++i) {
        auto item = ClipboardItem::create(i % 2 ? ClipboardItemType::text : ClipboardItemType::link);
        item->setTextContent(
            i % 2 ? QStringLiteral("copied text %1").arg(i) : QStringLiteral("https://example.com/%1").arg(i));
        item->setPreviewText(item->textContent());
        store->mainContext().insert(item);
    }
    store->mainContext().save();
    measureShows(
        state,
        [&store](ClipboardPanel& window) -> QWidget* {
            auto* view = new ClipboardPanelView(window.controller(), store->mainContext(), window.services());
            view->setWindow(&window);
            view->setPanelBackdrop(&window);
            return view;
        },
        3, std::move(whileHidden));
}

void BM_ShortcutToFirstFrameOfTheWarmPanelView(benchmark::State& state)
{
    measureViewShows(state);
}

// The view's rows keep their pictures; the window paints itself whole.
void BM_ShortcutToFirstFrameOfThePanelViewAfterItsPixelsWentAway(benchmark::State& state)
{
    measureViewShows(state, [](ClipboardPanel& panel) { panel.releasePixels(); });
}

// One show per repetition, twenty repetitions: the median is the figure.
BENCHMARK(BM_ShortcutToFirstFrameOfTheWarmPanel)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortcutToFirstFrameOfThePanelAfterItsPixelsWentAway)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortcutToFirstFrameOfThePanelViewAfterItsPixelsWentAway)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortcutToFirstFrameOfTheWarmPanelView)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
} // namespace
