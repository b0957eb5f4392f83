// The capture's own work on the GUI thread for one copy, from the poll
// seeing it until its snapshot is handed on (the type list, texts, files,
// colour, source page, the capture filter, the image bytes and the image
// test are read on the pasteboard's worker, from a clipboard that another X
// client owns). Reports the GUI thread's CPU time and the X round trips
// (replies waited for, on any thread) per copy. Goal: 6 ms per copy.
// Needs an X display: bench/pasteboard_read.sh starts a private Xvfb and runs it.
#include "CaptureBenchSupport.h"
#include "Capture/ClipboardMonitor.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Store/ObjectStore.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <dlfcn.h>

namespace {

std::atomic<long> roundTrips{0};

} // namespace

// Every blocking X request ends in one of these two: counted here, then
// passed on to the library (the benchmark exports them, so they stand in
// front of libxcb's).
extern "C" void* xcb_wait_for_reply(void* connection, unsigned int request, void** error)
{
    using Real = void* (*)(void*, unsigned int, void**);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "xcb_wait_for_reply"));
    ++roundTrips;
    return real(connection, request, error);
}

extern "C" void* xcb_wait_for_reply64(void* connection, quint64 request, void** error)
{
    using Real = void* (*)(void*, quint64, void**);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "xcb_wait_for_reply64"));
    ++roundTrips;
    return real(connection, request, error);
}

namespace {

class CountingProcessor final : public CaptureProcessor {
public:
    void process(CaptureInputs) override { ++handedOn; }
    int handedOn = 0;
};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

bool spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 5000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One copy offered by the owner program per iteration (it takes the
// clipboard again for each), read as the monitor reads it.
void readCopy(benchmark::State& state, const QStringList& offer)
{
    if (!CaptureBench::onX11(state, "bench/pasteboard_read.sh"))
        return;
    CaptureBench::Settings settings;
    ClipboardMonitor monitor(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}));
    auto processor = std::make_unique<CountingProcessor>();
    CountingProcessor& counted = *processor;
    monitor.setCaptureProcessor(std::move(processor));

    Pasteboard& pasteboard = Pasteboard::general();
    QProcess owner;
    owner.start(QStringLiteral(STOVARY_CLIPBOARD_OWNER), offer);
    const auto offered = [&](qint64 countBefore) {
        return spinUntil([&] { return owner.canReadLine() || owner.state() == QProcess::NotRunning; })
            && owner.readLine().trimmed() == "ready" && spinUntil([&] { return pasteboard.changeCount() != countBefore; });
    };
    if (!offered(pasteboard.changeCount())) {
        state.SkipWithError("the clipboard owner did not start");
        return;
    }
    long trips = 0;
    for (auto _ : state) {
        const qint64 before = pasteboard.changeCount();
        owner.write("again\n");
        if (!offered(before)) {
            state.SkipWithError("the owner did not take the clipboard again");
            break;
        }
        const long tripsBefore = roundTrips;
        const int handedBefore = counted.handedOn;
        // The copy is read and filtered on the pasteboard's worker: what
        // counts is this thread's CPU time until the snapshot is handed on.
        const double cpuBefore = threadCpuSeconds();
        monitor.capturePasteboard(pasteboard, 0);
        if (!spinUntil([&] { return counted.handedOn > handedBefore; })) {
            state.SkipWithError("a copy was not handed on");
            break;
        }
        state.SetIterationTime(threadCpuSeconds() - cpuBefore);
        trips += roundTrips - tripsBefore;
    }
    owner.kill();
    owner.waitForFinished();
    AppSettings::setShared(nullptr);
    state.counters["round_trips"] = benchmark::Counter(double(trips), benchmark::Counter::kAvgIterations);
}

// A line of text from a terminal or editor.
void plainText(benchmark::State& state)
{
    readCopy(state, {QStringLiteral("text/plain=git log --oneline -5")});
}

// A paragraph from a web page: text, markup, the browser's own types and the page address.
void browserText(benchmark::State& state)
{
    readCopy(state,
        {QStringLiteral("text/plain=Copied words from a page"),
            QStringLiteral("text/html=<meta charset=\"utf-8\"><p>Copied <b>words</b> from a page</p>"),
            QStringLiteral("text/_moz_htmlcontext=<html><body></body></html>"), QStringLiteral("text/_moz_htmlinfo=0,0"),
            QStringLiteral("text/x-moz-url-priv=https://docs.example.org/guide/page")});
}

// An image from an image editor, offered as PNG and BMP (the bytes are read
// as offered here; decoding them is classification's work, off this thread).
void image(benchmark::State& state)
{
    readCopy(state, {QStringLiteral("image/png=stand-in bytes"), QStringLiteral("image/bmp=BM stand-in")});
}

} // namespace

BENCHMARK(plainText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(browserText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(image)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
