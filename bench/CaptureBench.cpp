// The capture filter chain and the secret-token scan on copied texts of
// 200 B, 20 KB and 1 MB. Goals: under 0.1 ms, 1 ms and 50 ms.
#include "Capture/AdultDomainFilter.h"
#include "Capture/CaptureFilter.h"
#include "Capture/SecretTokenDetector.h"
#include "Platform/Desktop/Pasteboard.h"

#include <benchmark/benchmark.h>

namespace {

// Prose with code-like words, so the scan meets many near-misses.
QString copiedText(qsizetype length)
{
    const QString sentence =
        QStringLiteral("The sk-ant config reads AKIA_LIKE values; set ghp path and xoxb hooks before deploy. ");
    QString text;
    // The loop appends whole sentences and so overshoots; the extra room keeps that last append
    // from reallocating. The sentence has 85 characters, so for a length of 200 three copies make
    // 255, which are then cut to 200.
    text.reserve(length + sentence.size());
    while (text.size() < length)
        text += sentence;
    text.truncate(length);
    return text;
}

// Inputs as if copied from a browser page: an HTML type is announced beside the plain text, but
// only the text itself is filled in.
CaptureInputs copyOf(const QString& text)
{
    CaptureInputs inputs;
    inputs.types = {PasteboardType::string, PasteboardType::html};
    inputs.string = text;
    inputs.bundleId = QStringLiteral("org.mozilla.firefox");
    inputs.sourceURL = QStringLiteral("https://docs.example.org/guide/page");
    return inputs;
}

void filterChain(benchmark::State& state)
{
    // The domain list is read from disk before the loop, so the figures hold the evaluation alone.
    const AdultDomainFilter adultDomains(
        AdultDomainFilter::loadDomainList(QStringLiteral(STOVARY_BUILD_RESOURCE_DIR "/adult_domains.txt")));
    const CaptureFilter filter(SecretTokenDetector::shared(), adultDomains);
    const CaptureFilter::Settings settings;
    const CaptureInputs base = copyOf(copiedText(state.range(0)));
    for (auto _ : state) {
        // Each round evaluates its own copy, and the copying is timed with it. The text's
        // characters are not duplicated, since QString shares its data until one side changes it.
        CaptureInputs inputs = base;
        benchmark::DoNotOptimize(filter.evaluate(inputs, settings));
    }
}

void secretScan(benchmark::State& state)
{
    const SecretTokenDetector& detector = SecretTokenDetector::shared();
    const QString text = copiedText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.containsSecret(text));
}

} // namespace

BENCHMARK(filterChain)->Arg(200)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(secretScan)->Arg(200)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
