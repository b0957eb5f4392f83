// Speed of the syntax highlighter and of the highlight cache's look-up.
#include "Model/AppSettings.h"
#include "Platform/Highlighter/HighlightTheme.h"
#include "Platform/Highlighter/SyntaxHighlighter.h"
#include "Platform/Core/UserDefaults.h"
#include "Recognition/Highlight/HighlightCacheService.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The theme is looked up on the first call and kept until the program ends, so the reference stays
// valid for requests still running. The name must be a known theme, as the result is dereferenced
// unchecked.
const HighlightColorSet& colors()
{
    static const HighlightColorSet set = HighlightTheme::named(QStringLiteral("GitHub"))->darkColors();
    return set;
}

const QStringList& cppLines()
{
    static const QStringList lines = [] {
        const QStringList block{
            QStringLiteral("#include <vector>"),
            QStringLiteral("// Sums the values that pass the filter."),
            QStringLiteral("template <typename T> T sum(const std::vector<T>& values, bool (*keep)(T)) {"),
            QStringLiteral("    T total{};"),
            QStringLiteral("    for (const T& value : values) if (keep(value)) total += value;"),
            QStringLiteral("    const char* label = \"sum\"; // reported below"),
            QStringLiteral("    return total * 2 + 0x1F;"),
            QStringLiteral("}"),
        };
        // The block has 8 lines, so five copies give exactly 40; the final cut keeps the count at
        // 40 if the block's length changes.
        QStringList all;
        while (all.size() < 40)
            all += block;
        return all.mid(0, 40);
    }();
    return lines;
}

// Blocks on each future in turn, so it returns only when the slowest has finished, whatever order
// they finish in.
void waitAll(QList<QFuture<std::optional<HighlightResult>>>& futures)
{
    for (auto& future : futures)
        benchmark::DoNotOptimize(future.result());
}

} // namespace

// A new highlighter and its first highlight: creating the JavaScriptCore
// context and loading highlight.js with every language.
static void ContextCreation(benchmark::State& state)
{
    for (auto _ : state) {
        auto highlighter = SyntaxHighlighter::create();
        // Waiting for the result brings any set-up put off until the first request into the time.
        // The highlighter is also destroyed within each round.
        benchmark::DoNotOptimize(highlighter->highlight(QStringLiteral("x"), QStringLiteral("cpp"), colors()).result());
    }
}
// Each round is a full start-up, so the count is fixed instead of being left to the library.
BENCHMARK(ContextCreation)->Unit(benchmark::kMillisecond)->Iterations(5);

// Forty lines of C++, each highlighted on its own as the cache does.
static void FortyLinesKnownLanguage(benchmark::State& state)
{
    const auto highlighter = SyntaxHighlighter::create();
    // A first highlight outside the loop pays the start-up cost that ContextCreation measures,
    // leaving only the lines' own cost below.
    highlighter->highlight(QStringLiteral("x"), QStringLiteral("cpp"), colors()).result();
    for (auto _ : state) {
        // All forty requests are made before the first wait, so one iteration is the time for the
        // whole batch; divide by 40 for the average per line.
        QList<QFuture<std::optional<HighlightResult>>> futures;
        for (const QString& line : cppLines())
            futures.append(highlighter->highlight(line, QStringLiteral("cpp"), colors()));
        waitAll(futures);
    }
}
BENCHMARK(FortyLinesKnownLanguage)->Unit(benchmark::kMillisecond);

// Automatic language detection over about 2 KB of code.
static void AutomaticDetection2KB(benchmark::State& state)
{
    const auto highlighter = SyntaxHighlighter::create();
    QString text;
    // One round of the forty lines stays below 2048 characters, so two are joined and then cut,
    // possibly in mid-line.
    while (text.size() < 2048)
        text += cppLines().join(QLatin1Char('\n')) + QLatin1Char('\n');
    text.truncate(2048);
    // Warmed up without a language, so that the detection path itself has run once before the
    // timing.
    highlighter->highlight(QStringLiteral("x"), std::nullopt, colors()).result();
    for (auto _ : state)
        benchmark::DoNotOptimize(highlighter->highlight(text, std::nullopt, colors()).result());
}
BENCHMARK(AutomaticDetection2KB)->Unit(benchmark::kMillisecond);

// The rows' synchronous look-up of a line held in memory, in a full cache.
static void CacheHit(benchmark::State& state)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    AppSettings settings(defaults, AppSettings::Services{});
    AppSettings::setShared(&settings);
    {
        // The cache lives in an inner scope so that it is gone before the shared settings are
        // withdrawn and destroyed.
        HighlightCacheService cache;
        const QUuid item = QUuid::createUuid();
        // One real highlighted line is stored under every key. The temporary highlighter lasts to
        // the end of this statement, by which time the result has arrived.
        const AttributedText line =
            SyntaxHighlighter::create()->highlight(cppLines()[2], QStringLiteral("cpp"), colors()).result()->text;
        // Fills the memory up to its cap with line numbers from 0 to the cap less one.
        for (int i = 0; i < cache.lineCap(); ++i)
            cache.storeInMemory({item, i, true, QStringLiteral("GitHub"), HighlightContext::preview}, line);
        const HighlightCacheService::CacheKey key{item, 1234, true, QStringLiteral("GitHub"), HighlightContext::preview};
        for (auto _ : state)
            benchmark::DoNotOptimize(cache.memoryLine(key));
    }
    // The settings are local to this function, so the shared pointer must be cleared before they
    // go, or it would dangle for whatever runs next.
    AppSettings::setShared(nullptr);
}
BENCHMARK(CacheHit);
