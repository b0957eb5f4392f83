// Shortcut to first frame of the warm panel: the toggle, the map by the
// window manager and the first paint, on the display the benchmark runs on
// (QT_QPA_PLATFORM=xcb with a window manager for real figures; offscreen
// measures the program's own part only). Each iteration shows and hides once;
// the panel is created and warmed up before, as at start-up.
#include "App/ClipboardPanel.h"
#include "App/PanelShell.h"
#include "Platform/Core/UserDefaults.h"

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

void BM_ShortcutToFirstFrameOfTheWarmPanel(benchmark::State& state)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    PanelLinks links;
    links.initialColumnCount = [] { return 3; };
    PanelShell::Services services;
    services.links = &links;
    services.defaults = &defaults;
    services.makeContent = [](ClipboardPanel&) {
        auto* content = new QWidget;
        (new QVBoxLayout(content))->addWidget(new QLineEdit(content));
        return content;
    };
    PanelShell shell(std::move(services));
    shell.setUpPanel();
    spinUntil([&] { return shell.isWarmingUpPanel(); });
    shell.finishPanelWarmUp();
    PaintWatcher watcher;
    shell.panel()->installEventFilter(&watcher);

    for (auto _ : state) {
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
// One show per repetition, twenty repetitions: the median is the figure.
BENCHMARK(BM_ShortcutToFirstFrameOfTheWarmPanel)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
} // namespace
