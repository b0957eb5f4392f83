/*
 * Times colour recognition and formatting on short notations, on ordinary prose and on inputs
 * built to be slow. The parsing cases prepare their text before the loop, so only the parse call
 * is measured. Those that take a length also report it as N, from which the library fits a linear
 * cost over three sizes. Formatting is measured apart, from one fixed hex value.
 */
#include "Recognition/Color/ColorFormatter.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {
// Prose of the given length: no recogniser accepts it.
QString prose(qsizetype length)
{
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog, twice; then rests. ");
    QString text;
    while (text.size() < length)
        text += sentence;
    // The sentence has 64 characters, so the registered lengths are whole multiples of it (2048 is
    // 32 copies) and nothing is cut; other lengths end in mid-sentence.
    text.truncate(length);
    return text;
}

void parseColourText(benchmark::State& state)
{
    const QString text = QStringLiteral("  oklch(0.7 0.15 30deg / 0.5);       \n"); // 40 bytes
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorFormatter::parse(text));
}
BENCHMARK(parseColourText);

// With the match at the end of the recognisers, the time includes the failed attempts of those
// before it.
void parseLateNotation(benchmark::State& state)
{
    const QString text = QStringLiteral("new THREE.Color(0.25, 0.5, 0.75)"); // the last recogniser
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorFormatter::parse(text));
}
BENCHMARK(parseLateNotation);

void parseProse(benchmark::State& state)
{
    const QString text = prose(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorFormatter::parse(text));
    // The fit asked for at registration takes its N from here; without it there would be no length
    // to set the times against.
    state.SetComplexityN(state.range(0));
}
// The linear fit only reports a coefficient and an error, and fails nothing. From 10240 to 102400
// a linear parse takes about 10 times as long, a quadratic one about 100 times.
BENCHMARK(parseProse)->Arg(2048)->Arg(10240)->Arg(102400)->Complexity(benchmark::oN);

// A notation's opening followed by a long run of what its numbers admit: the
// worst shape for the expressions' backtracking.
void parseLongNumberRun(benchmark::State& state)
{
    // The bracket is never closed, so a pattern that needs it can fail only after trying the run
    // of digits. N counts the run alone: for 2048 the text has 2056 characters.
    const QString text = QStringLiteral("rgb(") + QString(state.range(0), u'1') + QStringLiteral(" 1 1");
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorFormatter::parse(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(parseLongNumberRun)->Arg(2048)->Arg(10240)->Arg(102400)->Complexity(benchmark::oN);

// The same test with blanks between two numbers, where a pattern may have several ways to divide
// the run. Here too the bracket stays open.
void parseLongSpaceRun(benchmark::State& state)
{
    const QString text = QStringLiteral("lab(1") + QString(state.range(0), u' ') + QStringLiteral("2 3");
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorFormatter::parse(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(parseLongSpaceRun)->Arg(2048)->Arg(10240)->Arg(102400)->Complexity(benchmark::oN);

// One iteration covers the whole list of formats, so the time is for the set and not for one
// format.
void formatEveryFormat(benchmark::State& state)
{
    const QString hex = QStringLiteral("#3366CC80");
    for (auto _ : state) {
        for (ColorFormatter::Format format : ColorFormatter::allFormats())
            benchmark::DoNotOptimize(ColorFormatter::format(hex, format));
    }
}
BENCHMARK(formatEveryFormat);
} // namespace
