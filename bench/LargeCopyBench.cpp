// The GUI thread while a large copy is captured: the whole road of the
// running program (poll, read from another X client in pieces, filters,
// classification, store on disk) for a 50 MB text offered by xclip. Reports
// the longest turn of the GUI thread from the copy until the item is stored
// (the largest gap between the ticks of a 1 ms timer), the GUI thread's CPU
// time over that span, and the time to stored. Goal: no turn over 50 ms.
// Needs an X display: bench/large_copy.sh starts a private Xvfb and runs it.
#include "CaptureBenchSupport.h"
#include "Capture/CapturePipeline.h"
#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Store/ObjectStore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Text in lines of 76 characters, different in every call (so no copy is a
// duplicate of the one before).
QByteArray largeText(qsizetype bytes)
{
    QByteArray random(bytes * 3 / 4, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    const QByteArray encoded = random.toBase64();
    QByteArray text;
    text.reserve(encoded.size() + encoded.size() / 76 + 1);
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        text.append(encoded.mid(at, 76)).append('\n');
    return text;
}

void largeTextCopy(benchmark::State& state)
{
    if (!CaptureBench::onX11(state, "bench/large_copy.sh"))
        return;
    CaptureBench::Settings run;
    StoreConfiguration configuration;
    configuration.name = QStringLiteral("default.store");
    configuration.filePath = run.filePath(QStringLiteral("default.store"));
    auto store = ObjectStore::open({&ClipboardItem::entityDescription()}, configuration);
    ClipboardMonitor monitor(store);
    CapturePipeline& pipeline = CapturePipeline::install(monitor, [] { return false; });
    int handled = 0;
    QObject::connect(&pipeline, &CapturePipeline::captureHandled, [&](bool) { ++handled; });
    monitor.startMonitoring();

    const QString path = run.filePath(QStringLiteral("large.txt"));
    double longestTurn = 0;
    double cpu = 0;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(largeText(state.range(0) << 20));
        file.close();
        const int before = handled;
        QElapsedTimer clock;
        qint64 lastTick = 0;
        double longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, double(now - lastTick) / 1e6);
            lastTick = now;
        });
        // xclip returns once it owns the clipboard (its reading of the file
        // is no turn of ours).
        QProcess::execute(QStringLiteral("xclip"),
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i"), path});
        const double cpuBefore = threadCpuMilliseconds();
        clock.start();
        ticker.start(1);
        while (handled == before && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticker.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        cpu += threadCpuMilliseconds() - cpuBefore;
        longestTurn = std::max(longestTurn, longest);
        if (handled == before) {
            state.SkipWithError("the copy was not stored within 120 s");
            break;
        }
    }
    AppSettings::setShared(nullptr);
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["gui_cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

} // namespace

// The text's size in MB.
BENCHMARK(largeTextCopy)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
