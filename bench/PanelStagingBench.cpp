// The column staging of the panel over a full history (200 items and 300
// pins across the six kinds, texts up to 100 KB), on the real event loop and
// clock: showing the panel realises one column per step, and a history
// change hands new contents over one column per step. Each realised or
// handed-over column does the headless share of building it (its layout and
// every row's title). Reported per run: the longest busy stretch of the GUI
// thread between two waits of the event loop (goal: one frame, 16 ms), and
// the most columns realised or handed over in one such stretch (goal: 1).
// Also the two hot paths beside the staging: the layout of the largest
// column, computed in view bodies on every change, and the hover hit test,
// run on every pointer move over a panel of 500 rows.
#include "Model/ClipboardItem.h"
#include "Panel/State/Layout/ColumnLayout.h"
#include "Panel/State/Pointer/HoverMarker.h"
#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/PanelWindowStatus.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QStringList titles{QStringLiteral("History"), QStringLiteral("Text"), QStringLiteral("Code"), QStringLiteral("Links"),
    QStringLiteral("Files"), QStringLiteral("Media"), QStringLiteral("Colors")};

class ShownPanel final : public QObject, public PanelWindowStatus {
public:
    bool isLockedInTabMode() const override { return true; }
    bool isLockedInCompact() const override { return false; }
    bool isPanelOnScreen() const override { return true; }
};

ClipboardItemType kindOf(int column)
{
    static const ClipboardItemType kinds[] = {ClipboardItemType::text, ClipboardItemType::code, ClipboardItemType::link,
        ClipboardItemType::file, ClipboardItemType::media, ClipboardItemType::color};
    return kinds[(column - 1) % 6];
}

std::shared_ptr<ClipboardItem> makeItem(int column, int n, bool pinned)
{
    auto item = ClipboardItem::create(kindOf(column));
    // Every 25th text is 100 KB, the rest short.
    const QString text =
        n % 25 == 0 ? QString(100000, QLatin1Char('x')) : QStringLiteral("item %1 of %2").arg(n).arg(column);
    item->setTextContent(text);
    item->setPreviewText(text.left(200));
    item->setIsPinned(pinned);
    if (pinned)
        item->setPinnedTimestamp(QDateTime::currentDateTime().addSecs(-n));
    return item;
}

// The six kind columns hold 200 items and 300 pins between them; History holds every unpinned item.
QHash<QString, ClipboardItemList> fullHistory()
{
    QHash<QString, ClipboardItemList> columns;
    for (int i = 0; i < 500; ++i) {
        const int column = 1 + i % 6;
        auto item = makeItem(column, i, i >= 200);
        columns[titles[column]].push_back(item);
        if (!item->isPinned())
            columns[titles[0]].push_back(item);
    }
    return columns;
}

// The headless share of building a column: its layout and each row's title.
std::size_t buildColumn(const QString& title, const ClipboardItemList& items)
{
    const ColumnLayout layout = makeColumnLayout(items, true, title == titles[0], {}, {});
    std::size_t characters = 0;
    for (const auto& item : layout.visual)
        characters += std::size_t(item->displayTitle().value_or(QString()).size());
    return characters;
}

// Watches the GUI thread's busy stretches: from the first event it delivers
// after a wait to the next time it is about to wait again, and the columns
// built in each.
class BusyWatch : public QObject {
public:
    BusyWatch()
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (busy_.isValid())
                longestNs_ = std::max(longestNs_, busy_.nsecsElapsed());
            mostBuilt_ = std::max(mostBuilt_, builtInStretch_);
            builtInStretch_ = 0;
            busy_.invalidate();
        });
    }
    void columnBuilt() { ++builtInStretch_; }
    double longestMs() const { return double(longestNs_) / 1e6; }
    int mostColumnsPerStretch() const { return mostBuilt_; }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        if (!busy_.isValid())
            busy_.start();
        return false;
    }

private:
    QElapsedTimer busy_;
    qint64 longestNs_ = 0;
    int builtInStretch_ = 0;
    int mostBuilt_ = 0;
};

void report(benchmark::State& state, double longestMs, int mostColumns)
{
    state.counters["longest_busy_ms"] = longestMs;
    state.counters["most_columns_per_turn"] = mostColumns;
}

void BM_ShowRealisesOneColumnPerStep(benchmark::State& state)
{
    const auto columns = fullHistory();
    double longest = 0;
    int most = 0;
    for (auto _ : state) {
        ShownPanel panel;
        PanelController controller(&panel);
        controller.setColumnStagingOrder(titles);
        BusyWatch watch;
        std::size_t sink = 0;
        for (const QString& title : titles) {
            QObject::connect(controller.columnPrebuild().flag(title), &ColumnRealizedFlag::isRealizedChanged, &controller,
                [&, title](bool realized) {
                    if (!realized)
                        return;
                    sink += buildColumn(title, columns.value(title));
                    watch.columnBuilt();
                });
        }
        QEventLoop loop;
        controller.columnPrebuild().startRealizing(titles, [&loop] { loop.quit(); });
        loop.exec();
        benchmark::DoNotOptimize(sink);
        longest = std::max(longest, watch.longestMs());
        most = std::max(most, watch.mostColumnsPerStretch());
    }
    report(state, longest, most);
}
BENCHMARK(BM_ShowRealisesOneColumnPerStep)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_HistoryChangeHandsOverOneColumnPerStep(benchmark::State& state)
{
    auto columns = fullHistory();
    std::vector<ColumnItemsTrickle::Column> staged;
    double longest = 0;
    int most = 0;
    for (auto _ : state) {
        ShownPanel panel;
        PanelController controller(&panel);
        ColumnItemsTrickle& trickle = controller.columnItemsTrickle();
        const auto stageAll = [&] {
            staged.clear();
            for (const QString& title : titles)
                staged.push_back({title, columns.value(title)});
            trickle.stage(staged, {}, {}, false, {}, titles[0], titles);
        };
        stageAll();
        // A new copy lands at the top of every column.
        for (int column = 1; column < titles.size(); ++column)
            columns[titles[column]].insert(columns[titles[column]].begin(), makeItem(column, 1, false));

        BusyWatch watch;
        std::size_t sink = 0;
        QEventLoop loop;
        QObject::connect(&trickle, &ColumnItemsTrickle::generationChanged, &controller, [&] {
            // The panel view lays out again: the handed-over column is built from its live contents.
            for (const QString& title : titles) {
                if (title != titles[0] && !trickle.snapshot(title)) {
                    sink += buildColumn(title, columns.value(title));
                    watch.columnBuilt();
                }
            }
            stageAll();
            if (trickle.pending().isEmpty())
                QTimer::singleShot(0, &loop, &QEventLoop::quit);
        });
        stageAll();
        loop.exec();
        benchmark::DoNotOptimize(sink);
        longest = std::max(longest, watch.longestMs());
        most = std::max(most, watch.mostColumnsPerStretch());
        for (int column = 1; column < titles.size(); ++column)
            columns[titles[column]].erase(columns[titles[column]].begin());
    }
    report(state, longest, most);
}
BENCHMARK(BM_HistoryChangeHandsOverOneColumnPerStep)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_MakeColumnLayoutOfTheLargestColumn(benchmark::State& state)
{
    // Every item and pin of the history in one column, with overrides on a tenth of them.
    ClipboardItemList items;
    PinOverrides overrides;
    const auto columns = fullHistory();
    for (const QString& title : titles.mid(1)) {
        const ClipboardItemList column = columns.value(title);
        items.insert(items.end(), column.begin(), column.end());
    }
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
