// Search keystrokes in the real, shown panel: the shell's warm panel with its
// ClipboardPanelView, 960 x 500 in the column layout, is shown by its toggle;
// then a word is typed into the search field letter by letter ("functio") and
// deleted again with Backspace down to the empty field, one key at a time at
// typing pace (a key every 120 ms or when the last one is done, whichever is
// later). Each key is a key press and release posted to the search field, so
// it takes the panel's own way: the shell's key watcher, the field, the
// search handler and its task, the columns, the repaint.
//
// Per keystroke, from the key being posted until the GUI thread first sleeps
// after the panel painted the new result (or, when the result draws nothing
// new, after the result was applied):
//  - key_cpu_*_ms: the GUI thread's own CPU time (CLOCK_THREAD_CPUTIME_ID),
//    so a loaded machine taking the processor away does not count; the goal
//    is 4 ms;
//  - key_wall_*_ms: the elapsed time, which also holds what the GUI thread
//    waited for (work of other threads, the processor given to others).
//  - turn_cpu_*_ms: the longest single turn of the GUI thread (its CPU
//    between two of its waits) from the key until the next key: work the
//    panel leaves for later turns (views made below the visible part) runs
//    in turns of its own, each of which must stay short too;
//  - later_cpu_*_ms: the CPU of those later turns together.
// Each as the median, the 95th percentile and the maximum over all keys of
// all rounds (a round is the typed word and its deletion).
//
// Two histories:
//  - BM_SearchKeystrokesOverMixedHistory: 200 items: prose, code in several
//    languages, links with titles, colours, images and files (a tenth pinned);
//  - BM_SearchKeystrokesOverLargeTexts: 200 texts of 1 MB each, kept as the
//    store keeps them (the first 100,000 characters as the item's text, the
//    whole as its extended data).
//
// Run (after scripts/build):
//   build/bench/stovary_search_keystroke_bench
//   build/bench/stovary_search_keystroke_bench --benchmark_filter=Large
// With STOVARY_BENCH_PER_KEY=1 it also prints, for each key of the round
// (the field's text after it), the median and the maximum GUI-thread CPU and wall time
// over the rounds, which tells the slow keys apart.
// With STOVARY_BENCH_PERF_CTL=<fifo>,<ack fifo> it turns a waiting
// `perf record --control fifo:<fifo>,<ack fifo> -D -1` on and off around each
// key (the key's own turns up to its measured end, each switch waited for),
// and with STOVARY_BENCH_PERF_KEYS=0,1,12 only around the keys at those
// places of the round, so a profile holds just the slow keys.
// Under `valgrind --tool=callgrind --collect-atstart=no` it collects each key
// (or each of those keys) alone and dumps it in a file of its own, numbered
// in the order of the keys: instruction counts per key that, unlike the
// times, do not move with the machine's load (system calls and the time that
// pixels take are not in them). Run that slowly, the thread may reach a key's
// later turns before it sleeps, and they count to the key: a key's lowest
// count over the rounds is the one without them.
// It runs on the offscreen platform unless another is asked for
// (QT_QPA_PLATFORM=xcb with a window manager adds the map and the server).
#include "PanelBenchSupport.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/ClipboardPanelViewState.h"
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
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define STOVARY_BENCH_HAS_CALLGRIND 1
#endif

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <utility>
#include <vector>

namespace {

using PanelBench::pngPicture;
using PanelBench::spinFor;
using PanelBench::spinUntil;

constexpr int roundsPerRun = 4;
constexpr int typingPaceMs = 120;
const QString typedWord = QStringLiteral("functio");

// The pace between keys: under valgrind the work of a key and the later
// turns it leaves run many times slower, and a key must not meet the later
// turns of the one before.
int keyPaceMs()
{
#ifdef STOVARY_BENCH_HAS_CALLGRIND
    if (RUNNING_ON_VALGRIND)
        return 3000;
#endif
    return typingPaceMs;
}

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// --- the histories ---

const QStringList prose = {
    QStringLiteral("The meeting moved to Thursday afternoon; please bring the figures for the third quarter "
                   "and the notes from the careful review of last month's shipments."),
    QStringLiteral("Thanks for the quick reply. I read the draft twice and it looks fine to me, apart from "
                   "the second paragraph, which says the opposite of what the table shows."),
    QStringLiteral("Remember to water the plants on the balcony, feed the cat twice a day and leave the key "
                   "with the neighbours on the ground floor before you go."),
    QStringLiteral("A functional approach keeps the state in one place and passes it along, which makes "
                   "the behaviour easy to follow and to test in small pieces."),
};

const QStringList codeSnippets = {
    QStringLiteral("function debounce(fn, ms) {\n  let timer;\n  return (...args) => {\n    clearTimeout(timer);\n"
                   "    timer = setTimeout(() => fn(...args), ms);\n  };\n}\n"),
    QStringLiteral("def load_rows(path):\n    with open(path) as handle:\n        for line in handle:\n"
                   "            yield line.rstrip().split(',')\n"),
    QStringLiteral("#include <vector>\n\nint sum(const std::vector<int>& values)\n{\n    int total = 0;\n"
                   "    for (int v : values)\n        total += v;\n    return total;\n}\n"),
    QStringLiteral("fn parse(input: &str) -> Result<u32, ParseIntError> {\n    input.trim().parse::<u32>()\n}\n"),
    QStringLiteral("SELECT customer_id, COUNT(*) AS orders\nFROM orders\nWHERE created_at > NOW() - INTERVAL '30 days'\n"
                   "GROUP BY customer_id\nORDER BY orders DESC;\n"),
    QStringLiteral("for f in *.log; do\n  gzip -9 \"$f\" && mv \"$f.gz\" archive/\ndone\n"),
};
const QStringList codeLanguages = {QStringLiteral("javascript"), QStringLiteral("python"), QStringLiteral("cpp"),
    QStringLiteral("rust"), QStringLiteral("sql"), QStringLiteral("bash")};

void setText(ClipboardItem& item, const QString& text)
{
    item.setTextContent(text);
    item.setPreviewText(text.left(200));
}

// Item n of the mixed history, by a fixed rotation of kinds.
std::shared_ptr<ClipboardItem> mixedItem(int n, const QDir& files)
{
    switch (n % 10) {
    case 0: {
        auto item = ClipboardItem::create(ClipboardItemType::media);
        const QByteArray png = pngPicture(n);
        item->setMediaImageData(png);
        item->setMediaThumbnailData(png);
        item->setMediaSubtypeRaw(QStringLiteral("image"));
        item->setPreviewText(QStringLiteral("Screenshot %1").arg(n));
        return item;
    }
    case 1:
    case 5: {
        auto item = ClipboardItem::create(ClipboardItemType::code);
        setText(*item, codeSnippets[n / 10 % codeSnippets.size()]);
        item->setCodeLanguage(codeLanguages[n / 10 % codeLanguages.size()]);
        return item;
    }
    case 2:
    case 6: {
        auto item = ClipboardItem::create(ClipboardItemType::link);
        setText(*item, QStringLiteral("https://example.org/guides/%1/reading-list").arg(n));
        item->setLinkTitle(QStringLiteral("Guide %1: a reading list for the weekend").arg(n));
        return item;
    }
    case 3: {
        auto item = ClipboardItem::create(ClipboardItemType::color);
        item->setColorHex(QStringLiteral("#%1").arg(n * 2654435 % 0xffffff, 6, 16, QLatin1Char('0')));
        setText(*item, *item->colorHex());
        return item;
    }
    case 7: {
        auto item = ClipboardItem::create(ClipboardItemType::file);
        const QString path = files.filePath(QStringLiteral("report-%1.txt").arg(n));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("quarterly figures\n");
        item->setFileURLString(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        item->setPreviewText(QFileInfo(path).fileName());
        return item;
    }
    default: {
        // Prose, one in four of them a few kilobytes long.
        auto item = ClipboardItem::create(ClipboardItemType::text);
        QString text = prose[n % prose.size()];
        while (n % 4 == 0 && text.size() < 4000)
            text += QLatin1Char('\n') + prose[(n + text.size()) % prose.size()];
        setText(*item, text);
        return item;
    }
    }
}

// A text of about 1 MB: prose, where one text in four has the typed word's
// full form once near the end of its stored head.
QString largeText(int n)
{
    QString text;
    text.reserve(1 << 20);
    int paragraph = n;
    bool wordPlaced = n % 4 != 0;
    while (text.size() < (1 << 20)) {
        if (!wordPlaced && text.size() >= 90000) {
            text += QStringLiteral("The function of this section is to list the figures. ");
            wordPlaced = true;
        }
        text += prose[paragraph++ % (prose.size() - 1)] + QLatin1Char('\n');
    }
    return text;
}

std::shared_ptr<ClipboardItem> largeItem(int n)
{
    auto item = ClipboardItem::create(ClipboardItemType::text);
    const QString text = largeText(n);
    item->setTextContent(text.left(ClipboardItem::textContentLimit));
    item->setExtendedTextData(text.toUtf8());
    item->setPreviewText(text.left(200));
    return item;
}

void fillHistory(ModelContext& context, const std::function<std::shared_ptr<ClipboardItem>(int)>& make)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-10);
    for (int n = 0; n < 200; ++n) {
        auto item = make(n);
        item->setTimestamp(start.addSecs(n * 37));
        if (n % 10 == 9) {
            item->setIsPinned(true);
            item->setPinnedTimestamp(start.addSecs(n * 41));
        }
        context.insert(item);
    }
    context.save();
}

// --- the measure ---

// Turns a waiting perf record, or callgrind's collection, on and off around
// the chosen keys.
class PerfControl {
public:
    PerfControl()
    {
        for (const QString& place : qEnvironmentVariable("STOVARY_BENCH_PERF_KEYS").split(u',', Qt::SkipEmptyParts))
            places_.insert(place.toInt());
        const QStringList fifos = qEnvironmentVariable("STOVARY_BENCH_PERF_CTL").split(u',');
        if (fifos.size() != 2)
            return;
        control_.setFileName(fifos[0]);
        ack_.setFileName(fifos[1]);
        if (!control_.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !ack_.open(QIODevice::ReadOnly))
            control_.close();
    }
    void keyStarts(int place)
    {
        if (!places_.isEmpty() && !places_.contains(place))
            return;
        if (control_.isOpen())
            enabled_ = send("enable\n");
#ifdef STOVARY_BENCH_HAS_CALLGRIND
        if (RUNNING_ON_VALGRIND) {
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
            collecting_ = true;
        }
#endif
    }
    void keyEnds()
    {
        if (std::exchange(enabled_, false))
            send("disable\n");
#ifdef STOVARY_BENCH_HAS_CALLGRIND
        if (std::exchange(collecting_, false)) {
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT("key");
        }
#endif
    }

private:
    bool send(const char* command)
    {
        return control_.write(command) > 0 && !ack_.readLine().isEmpty();
    }

    QFile control_;
    QFile ack_;
    QSet<int> places_;
    bool enabled_ = false;
    bool collecting_ = false;
};

// One keystroke's costs, in milliseconds.
struct KeyCost {
    double cpuMs = 0;
    double wallMs = 0;
};

// Posts one key to the search field and runs the event loop until the GUI
// thread, after the panel painted the result for the field's new text, first
// goes to sleep; or, when nothing is painted within 100 ms of the result
// being applied, until its first sleep after the apply. The turns that follow
// a paint without a sleep between (queued reactions, a second paint) belong
// to the key. A sleep is told from a turn boundary that found work waiting by
// the thread's voluntary context switches across it.
class KeystrokeProbe final : public QObject {
public:
    KeystrokeProbe(QWidget& window, ClipboardPanelView& view)
        : window_(window)
        , view_(view)
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &KeystrokeProbe::aboutToBlock);
        fallback_.setSingleShot(true);
        fallback_.setInterval(100);
        connect(&fallback_, &QTimer::timeout, this, [this] { finish(sleptAfterApply_.value_or(appliedCost_)); });
    }
    ~KeystrokeProbe() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Called where a key's measure ends, before the event loop finishes the
    // event that found the end (a later turn's work must not count).
    std::function<void()> keyEnded;
    // The longest turn and the later turns' CPU of each key, once the next key came.
    std::vector<double> longestTurns;
    std::vector<double> laterCpu;

    std::optional<KeyCost> press(Qt::Key key, const QString& keyText, const QString& expectedText)
    {
        closeKey();
        target_ = expectedText;
        applied_ = false;
        painted_ = false;
        boundary_.reset();
        sleptAfterApply_.reset();
        result_.reset();
        wall_.start();
        startCpuNs_ = threadCpuNs();
        turnStartNs_ = startCpuNs_;
        keyPending_ = true;
        QLineEdit* field = view_.searchField();
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, keyText));
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, keyText));
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &loop_, &QEventLoop::quit);
        guard.start(30000);
        loop_.exec();
        fallback_.stop();
        if (field->text() != expectedText)
            return std::nullopt;
        return result_;
    }

    // Ends the turns of the last key pressed.
    void closeKey()
    {
        if (!keyPending_)
            return;
        longestTurns.push_back(longestTurnMs_);
        laterCpu.push_back(laterCpuMs_);
        keyPending_ = false;
        longestTurnMs_ = 0;
        laterCpuMs_ = 0;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        settleBoundary();
        // A paint counts once the result is in place, also a paint in the
        // very turn that applied it.
        if (event->type() == QEvent::Paint && !painted_ && resultApplied()) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (widget && widget->window() == &window_)
                painted_ = true;
        }
        return false;
    }

private:
    bool resultApplied() const
    {
        return view_.state().appliedSearchText() == target_ && view_.searchField()->text() == target_;
    }
    KeyCost costNow() const { return {double(threadCpuNs() - startCpuNs_) / 1e6, double(wall_.nsecsElapsed()) / 1e6}; }

    // A turn is what the GUI thread does between two of its waits.
    void endTurn()
    {
        const qint64 now = threadCpuNs();
        const double ms = double(now - turnStartNs_) / 1e6;
        turnStartNs_ = now;
        if (!keyPending_)
            return;
        longestTurnMs_ = std::max(longestTurnMs_, ms);
        if (result_)
            laterCpuMs_ += ms;
    }

    static long voluntarySwitches()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    void aboutToBlock()
    {
        endTurn();
        settleBoundary();
        if (!loop_.isRunning() || result_ || !resultApplied())
            return;
        boundary_ = Boundary{costNow(), voluntarySwitches()};
        if (!applied_) {
            applied_ = true;
            appliedCost_ = boundary_->cost;
            fallback_.start();
        }
    }

    // The last turn boundary after the apply, once the thread went on: the
    // key ends there when the thread slept across it after the paint.
    void settleBoundary()
    {
        if (!boundary_)
            return;
        const Boundary boundary = *std::exchange(boundary_, std::nullopt);
        if (voluntarySwitches() == boundary.switches)
            return;
        if (painted_)
            finish(boundary.cost);
        else if (!sleptAfterApply_)
            sleptAfterApply_ = boundary.cost;
    }

    void finish(const KeyCost& cost)
    {
        if (result_)
            return;
        result_ = cost;
        if (keyEnded)
            keyEnded();
        loop_.quit();
    }

    QWidget& window_;
    ClipboardPanelView& view_;
    QEventLoop loop_;
    QTimer fallback_;
    QElapsedTimer wall_;
    qint64 startCpuNs_ = 0;
    QString target_;
    bool applied_ = false;
    bool painted_ = false;
    qint64 turnStartNs_ = 0;
    bool keyPending_ = false;
    double longestTurnMs_ = 0;
    double laterCpuMs_ = 0;
    KeyCost appliedCost_;
    struct Boundary {
        KeyCost cost;
        long switches = 0;
    };
    std::optional<Boundary> boundary_;
    std::optional<KeyCost> sleptAfterApply_;
    std::optional<KeyCost> result_;
};

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, static_cast<std::size_t>(fraction * double(values.size())));
    return values[index];
}

void report(benchmark::State& state, const char* name, const std::vector<double>& values)
{
    state.counters[std::string(name) + "_median_ms"] = percentile(values, 0.5);
    state.counters[std::string(name) + "_p95_ms"] = percentile(values, 0.95);
    state.counters[std::string(name) + "_max_ms"] = *std::max_element(values.begin(), values.end());
}

// The word typed letter by letter, then deleted: the keys and the field's
// text after each.
std::vector<std::pair<QChar, QString>> roundOfKeys()
{
    std::vector<std::pair<QChar, QString>> keys;
    for (qsizetype i = 1; i <= typedWord.size(); ++i)
        keys.emplace_back(typedWord.at(i - 1), typedWord.left(i));
    for (qsizetype i = typedWord.size() - 1; i >= 0; --i)
        keys.emplace_back(QChar(), typedWord.left(i));
    return keys;
}

// The GUI-thread CPU of each key of the round over all rounds, on stderr.
void printPerKey(
    const std::vector<std::pair<QChar, QString>>& keys, const std::vector<double>& cpu, const std::vector<double>& wall)
{
    const auto roundsOf = [&keys](const std::vector<double>& costs, std::size_t k) {
        std::vector<double> rounds;
        for (std::size_t i = k; i < costs.size(); i += keys.size())
            rounds.push_back(costs[i]);
        return rounds;
    };
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::vector<double> cpuRounds = roundsOf(cpu, k);
        const std::vector<double> wallRounds = roundsOf(wall, k);
        std::fprintf(stderr, "  %-3s \"%s\"%*s cpu median %6.2f ms  max %6.2f ms   wall median %6.2f ms  max %6.2f ms\n",
            keys[k].first.isNull() ? "BS" : "", qPrintable(keys[k].second), int(typedWord.size() - keys[k].second.size()),
            "", percentile(cpuRounds, 0.5), *std::max_element(cpuRounds.begin(), cpuRounds.end()),
            percentile(wallRounds, 0.5), *std::max_element(wallRounds.begin(), wallRounds.end()));
    }
}

void measureKeystrokes(benchmark::State& state, const std::function<std::shared_ptr<ClipboardItem>(int)>& make)
{
    auto store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
    ModelContext& context = store->mainContext();
    fillHistory(context, make);

    ClipboardPanelView* view = nullptr;
    PanelBench::WarmPanel warm(
        [&](ClipboardPanel& window) -> QWidget* {
            view = new ClipboardPanelView(window.controller(), context, window.services());
            view->setWindow(&window);
            view->setPanelBackdrop(&window);
            return view;
        },
        {7, true, [](UserDefaults& defaults) {
             defaults.setValue(PanelFrameMemory::sizeKey, QStringLiteral("{960, 500}"));
             defaults.setValue(PanelFrameMemory::tabModeLockKey, false);
         }});
    PanelShell& shell = warm.shell();
    shell.togglePanel();
    spinUntil([&] { return shell.isPanelVisible(); });
    // The shown panel's columns are realised and handed their contents.
    spinFor(2000);
    view->searchField()->setFocus(Qt::OtherFocusReason);

    KeystrokeProbe probe(*shell.panel(), *view);
    PerfControl perf;
    probe.keyEnded = [&perf] { perf.keyEnds(); };
    std::vector<double> cpu;
    std::vector<double> wall;
    for (auto _ : state) {
        QElapsedTimer round;
        round.start();
        int place = 0;
        for (const auto& [letter, expected] : roundOfKeys()) {
            const bool backspace = letter.isNull();
            const auto key = backspace ? Qt::Key_Backspace : Qt::Key(Qt::Key_A + (letter.unicode() - 'a'));
            perf.keyStarts(place++);
            const auto cost = probe.press(key, backspace ? QString() : QString(letter), expected);
            perf.keyEnds();
            if (!cost) {
                state.SkipWithError("the search field did not take the key or the panel did not settle");
                return;
            }
            cpu.push_back(cost->cpuMs);
            wall.push_back(cost->wallMs);
            if (cost->wallMs < keyPaceMs())
                spinFor(keyPaceMs() - int(cost->wallMs));
        }
        state.SetIterationTime(double(round.nsecsElapsed()) / 1e9);
        // The column staging's wait after the last change runs out.
        spinFor(1000);
    }
    probe.closeKey();
    report(state, "key_cpu", cpu);
    report(state, "key_wall", wall);
    report(state, "turn_cpu", probe.longestTurns);
    report(state, "later_cpu", probe.laterCpu);
    if (qEnvironmentVariableIntValue("STOVARY_BENCH_PER_KEY") != 0)
        printPerKey(roundOfKeys(), cpu, wall);
    state.counters["keys"] = double(cpu.size());
    shell.hidePanel(false);
    spinUntil([&] { return !shell.isPanelVisible(); });
}

void BM_SearchKeystrokesOverMixedHistory(benchmark::State& state)
{
    QTemporaryDir files;
    const QDir folder(files.path());
    measureKeystrokes(state, [&folder](int n) { return mixedItem(n, folder); });
}
BENCHMARK(BM_SearchKeystrokesOverMixedHistory)->UseManualTime()->Iterations(roundsPerRun)->Unit(benchmark::kMillisecond);

void BM_SearchKeystrokesOverLargeTexts(benchmark::State& state)
{
    measureKeystrokes(state, largeItem);
}
BENCHMARK(BM_SearchKeystrokesOverLargeTexts)->UseManualTime()->Iterations(roundsPerRun)->Unit(benchmark::kMillisecond);

} // namespace
