// The column staging of the real panel view over a full history (a limit of
// 200 items and 300 pins, texts up to 100 KB, 50 images): the warm panel of
// the shell is shown by its toggle, with one new copy landed while it was
// hidden, in the column layout and locked in tabs; and the same over a
// history of 200 texts of 1 MB. Reported per form:
//  - first_frame_ms: from the toggle to the panel's first paint pass, once
//    flushed (goal 50 ms), the median of the shows, and the slowest; and
//    first_frame_cpu_ms, the GUI thread's CPU time of the same stretch;
//  - longest_turn_ms: the longest busy stretch of the GUI thread (its CPU
//    time) between two waits of the event loop in the 1.5 s after that paint, while the columns
//    are realised and handed their new contents (goal one frame, 16 ms);
//  - copy_while_shown_longest_turn_ms: the same in the second after another
//    copy lands while the panel is shown.
// Beside the staging, the two hot paths around it: the layout of the largest
// column, computed on every change, and the hover hit test, run on every
// pointer move over a panel of 500 rows.
// Runs on the offscreen platform unless another is asked for
// (QT_QPA_PLATFORM=xcb with a window manager adds the map and the server).
#include "PanelBenchSupport.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/Layout/ColumnLayout.h"
#include "Panel/State/Pointer/HoverMarker.h"
#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/PanelController.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Panel/Window/ClipboardPanel.h"
#include "Panel/Window/PanelFrameMemory.h"
#include "Panel/Window/PanelLinks.h"
#include "Panel/Window/PanelShell.h"
#include "Panel/Window/PreviewPanelManager.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <vector>

namespace {

using PanelBench::pngPicture;
using PanelBench::spinFor;
using PanelBench::spinUntil;

std::shared_ptr<ClipboardItem> makeItem(int n, const QDateTime& at, bool pinned = false)
{
    static const ClipboardItemType kinds[] = {ClipboardItemType::text, ClipboardItemType::code, ClipboardItemType::link,
        ClipboardItemType::file, ClipboardItemType::color, ClipboardItemType::text};
    const bool image = n % 10 == 0;
    auto item = ClipboardItem::create(image ? ClipboardItemType::media : kinds[n % 6]);
    if (image) {
        const QByteArray png = pngPicture(n);
        item->setMediaImageData(png);
        item->setMediaThumbnailData(png);
        item->setMediaSubtypeRaw(QStringLiteral("image"));
        item->setPreviewText(QStringLiteral("Image %1").arg(n));
    } else if (item->type() == ClipboardItemType::color) {
        item->setColorHex(QStringLiteral("#%1").arg(n * 2654435 % 0xffffff, 6, 16, QLatin1Char('0')));
        item->setTextContent(*item->colorHex());
        item->setPreviewText(*item->colorHex());
    } else if (item->type() == ClipboardItemType::link) {
        item->setTextContent(QStringLiteral("https://example.org/articles/%1").arg(n));
        item->setPreviewText(item->textContent());
    } else {
        QString text = QStringLiteral("copied entry %1 ").arg(n);
        const int length = n % 25 == 4 ? ClipboardItem::textContentLimit : 160;
        while (text.size() < length)
            text += QStringLiteral("lorem ipsum dolor sit amet %1\n").arg(n);
        item->setTextContent(text.left(length));
        item->setPreviewText(text.left(200));
    }
    item->setTimestamp(at);
    if (pinned) {
        item->setIsPinned(true);
        item->setPinnedTimestamp(at.addSecs(n));
    }
    return item;
}

// 200 items in the history and 300 pins, one in ten of them an image.
void fillFullHistory(ModelContext& context)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-10);
    for (int n = 0; n < 500; ++n)
        context.insert(makeItem(n, start.addSecs(n * 37), n >= 200));
    context.save();
}

// 200 texts of about 1 MB, kept as the store keeps them: the first 100,000
// characters as the item's text, the whole as its extended data.
void fillLargeTexts(ModelContext& context)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-10);
    for (int n = 0; n < 200; ++n) {
        QString text;
        text.reserve(1 << 20);
        while (text.size() < (1 << 20))
            text += QStringLiteral("%1 remember to water the plants on the balcony and feed the cat twice a day\n").arg(n);
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(text.left(ClipboardItem::textContentLimit));
        item->setExtendedTextData(text.toUtf8());
        item->setPreviewText(text.left(200));
        item->setTimestamp(start.addSecs(n * 37));
        context.insert(item);
    }
    context.save();
}

// The calling thread's CPU time.
qint64 threadNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Watches the GUI thread's busy stretches: from the first event it delivers
// after a wait to the next time it is about to wait again, in the thread's
// own CPU time, so that a busy machine taking the processor away in between
// does not count.
class BusyWatch : public QObject {
public:
    BusyWatch()
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (startNs_ >= 0)
                longestNs_ = std::max(longestNs_, threadNs() - startNs_);
            startNs_ = -1;
        });
    }
    ~BusyWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    double longestMs() const { return double(longestNs_) / 1e6; }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        if (startNs_ < 0)
            startNs_ = threadNs();
        return false;
    }

private:
    qint64 startNs_ = -1;
    qint64 longestNs_ = 0;
};

// Tells when the first frame after a show is on the screen: at the panel's
// first paint a call is queued, which runs once that paint pass has been
// flushed and the event loop takes its next posted event. Beside the time,
// the GUI thread's CPU time until then, which a loaded machine does not
// stretch.
class FrameWatch final : public QObject {
public:
    void arm(const QElapsedTimer& since)
    {
        since_ = &since;
        startCpuNs_ = threadNs();
        frameMs_.reset();
        armed_ = true;
    }
    const std::optional<double>& frameMs() const { return frameMs_; }
    double frameCpuMs() const { return cpuMs_; }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (armed_ && event->type() == QEvent::Paint) {
            armed_ = false;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    frameMs_ = double(since_->nsecsElapsed()) / 1e6;
                    cpuMs_ = double(threadNs() - startCpuNs_) / 1e6;
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    const QElapsedTimer* since_ = nullptr;
    qint64 startCpuNs_ = 0;
    std::optional<double> frameMs_;
    double cpuMs_ = 0;
    bool armed_ = false;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void measureStaging(benchmark::State& state, bool tabs, void (*fill)(ModelContext&) = fillFullHistory)
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    ModelContext& context = store->mainContext();
    fill(context);

    // The form the panel opens in: its size, and for tabs the lock.
    const auto openingForm = [tabs](UserDefaults& defaults) {
        defaults.setValue(PanelFrameMemory::sizeKey, tabs ? QStringLiteral("{480, 520}") : QStringLiteral("{1120, 520}"));
        defaults.setValue(PanelFrameMemory::tabModeLockKey, tabs);
    };
    PanelBench::WarmPanel warm(
        [&context](ClipboardPanel& window) -> QWidget* {
            auto* view = new ClipboardPanelView(window.controller(), context, window.services());
            view->setWindow(&window);
            view->setPanelBackdrop(&window);
            return view;
        },
        {7, true, openingForm});
    PanelShell& shell = warm.shell();
    FrameWatch frame;
    shell.panel()->installEventFilter(&frame);

    std::vector<double> firstFrames;
    std::vector<double> firstFrameCpus;
    double longestTurn = 0;
    double longestShownCopyTurn = 0;
    int copies = 0;
    for (auto _ : state) {
        // A new copy lands while the panel is hidden.
        ++copies;
        context.insert(makeItem(1000 + copies, QDateTime::currentDateTimeUtc().addSecs(copies)));
        context.save();
        QCoreApplication::processEvents();

        QElapsedTimer toFrame;
        toFrame.start();
        frame.arm(toFrame);
        shell.togglePanel();
        spinUntil([&] { return frame.frameMs().has_value(); });
        const double frameMs = frame.frameMs().value_or(double(toFrame.nsecsElapsed()) / 1e6);
        firstFrames.push_back(frameMs);
        firstFrameCpus.push_back(frame.frameCpuMs());
        state.SetIterationTime(frameMs / 1000);

        BusyWatch watch;
        spinFor(1500);
        longestTurn = std::max(longestTurn, watch.longestMs());
        // Another copy lands while the panel is shown.
        BusyWatch shownWatch;
        ++copies;
        context.insert(makeItem(2000 + copies, QDateTime::currentDateTimeUtc().addSecs(copies)));
        context.save();
        spinFor(1000);
        longestShownCopyTurn = std::max(longestShownCopyTurn, shownWatch.longestMs());
        shell.hidePanel(false);
        spinUntil([&] { return !shell.isPanelVisible(); });
        spinFor(100);
    }
    state.counters["first_frame_ms"] = median(firstFrames);
    state.counters["slowest_first_frame_ms"] = *std::max_element(firstFrames.begin(), firstFrames.end());
    state.counters["first_frame_cpu_ms"] = median(firstFrameCpus);
    state.counters["slowest_first_frame_cpu_ms"] = *std::max_element(firstFrameCpus.begin(), firstFrameCpus.end());
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["copy_while_shown_longest_turn_ms"] = longestShownCopyTurn;
}

void BM_ShowFullHistoryInColumns(benchmark::State& state)
{
    measureStaging(state, false);
}
BENCHMARK(BM_ShowFullHistoryInColumns)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_ShowFullHistoryInTabs(benchmark::State& state)
{
    measureStaging(state, true);
}
BENCHMARK(BM_ShowFullHistoryInTabs)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_ShowLargeTextsInColumns(benchmark::State& state)
{
    measureStaging(state, false, fillLargeTexts);
}
BENCHMARK(BM_ShowLargeTextsInColumns)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_ShowLargeTextsInTabs(benchmark::State& state)
{
    measureStaging(state, true, fillLargeTexts);
}
BENCHMARK(BM_ShowLargeTextsInTabs)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

void BM_MakeColumnLayoutOfTheLargestColumn(benchmark::State& state)
{
    // Every item and pin of the history in one column, with overrides on a tenth of them.
    ClipboardItemList items;
    PinOverrides overrides;
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-10);
    for (int n = 0; n < 500; ++n)
        items.push_back(makeItem(n, start.addSecs(n * 37), n >= 200));
    for (std::size_t i = 0; i < items.size(); i += 10)
        overrides.insert(items[i]->id(), PinOverrideEntry{true, QDateTime::currentDateTime()});
    for (auto _ : state)
        benchmark::DoNotOptimize(makeColumnLayout(items, true, false, overrides, {}));
    state.counters["items"] = double(items.size());
}
BENCHMARK(BM_MakeColumnLayoutOfTheLargestColumn)->Unit(benchmark::kMicrosecond);

// A marker with fixed geometry: the store's own walk is what is measured.
class PlacedMarker final : public QObject, public HoverMarker {
public:
    PlacedMarker(QObject* window, QRectF rect)
        : window_(window)
        , rect_(rect)
    {
    }
    QObject* markerWindow() const override { return window_; }
    QRectF rectInWindow() const override { return rect_; }
    std::optional<QRectF> windowContentFrame() const override { return QRectF(0, 0, 1120, 800); }
    bool isHiddenOrHasHiddenAncestor() const override { return false; }
    std::optional<QRectF> scrollClipRectInWindow() const override { return QRectF(rect_.left(), 0, 160, 800); }
    QRectF windowRectToScreen(const QRectF& rect) const override { return rect; }
    void scrollToVisible(bool) override { }

private:
    QObject* window_;
    QRectF rect_;
};

void BM_HoverHitTestOverAFullPanel(benchmark::State& state)
{
    // Seven columns of 72 rows (504 markers), 40 px each.
    QObject window;
    HoverMarkerStore store;
    std::vector<std::unique_ptr<PlacedMarker>> markers;
    for (int column = 0; column < 7; ++column) {
        for (int row = 0; row < 72; ++row) {
            markers.push_back(std::make_unique<PlacedMarker>(&window, QRectF(column * 160, row * 40, 160, 40)));
            store.registerMarker(markers.back().get(), column, row, QUuid::createUuid(), false);
        }
    }
    int step = 0;
    for (auto _ : state) {
        const QPointF point((step * 37) % 1120, (step * 53) % 2880);
        benchmark::DoNotOptimize(store.hitTest(point));
        ++step;
    }
    state.counters["markers"] = double(markers.size());
}
BENCHMARK(BM_HoverHitTestOverAFullPanel)->Unit(benchmark::kMicrosecond);

} // namespace
