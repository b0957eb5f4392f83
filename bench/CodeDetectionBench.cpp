// Costs of code detection per text of 200 B, 2 KB and 100 KB: the weighted
// patterns, the language model, the content-type model and the whole
// pipeline, cold (every text new) and cached; and the loading of each model.
#include "Platform/Core/Bundle.h"
#include "Platform/ML/ModelRuntime.h"
#include "Recognition/Code/CodeDetectionService.h"
#include "Recognition/Code/GuesslangDetection.h"
#include "Recognition/Code/GuesslangModel.h"
#include "Recognition/Code/HeuristicCodeDetection.h"
#include "Recognition/Code/MagikaDetectionOpenBlas.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const char* const codeSnippet = "func handle(_ request: Request) throws -> Response {\n"
                                "    guard let user = request.user else { return .unauthorized }\n"
                                "    let items = try store.items(for: user.id).filter { $0.isVisible }\n"
                                "    return Response(status: .ok, body: items.map(\\.summary).joined(separator: \"\\n\"))\n"
                                "}\n";
const char* const proseSnippet =
    "We walked down to the harbour after lunch and watched the ferries come in. The light was soft, the water "
    "calm, and nobody was in a hurry to get back to the office before the rain.\n";

QString textOf(const char* snippet, int bytes)
{
    QString text;
    while (text.size() < bytes)
        text += QString::fromLatin1(snippet);
    return text.left(bytes);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(200)->Arg(2000)->Arg(100000);
}

void BM_Heuristic(benchmark::State& state)
{
    const QString text = textOf(codeSnippet, int(state.range(0)));
    const auto& detector = HeuristicCodeDetection::shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.analyze(text));
}
BENCHMARK(BM_Heuristic)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void BM_LanguageModel(benchmark::State& state)
{
    QFile file(Bundle::resource(QStringLiteral("guesslang"), QStringLiteral("bin")));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("guesslang.bin was not built");
        return;
    }
    auto model = GuesslangModel::read(file.readAll());
    const QString text = textOf(codeSnippet, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(model->predict(GuesslangDetection::tokenize(text)));
}
BENCHMARK(BM_LanguageModel)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void BM_ContentTypeModel(benchmark::State& state)
{
    auto runtime = ModelRuntime::load(Bundle::resource(QStringLiteral("Magika"), QStringLiteral("mlmodelc")));
    if (!runtime) {
        state.SkipWithError("the content-type model was not built");
        return;
    }
    const QString text = textOf(codeSnippet, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(runtime->predict(MagikaDetectionOpenBlas::makeByteFeatures(text)));
}
BENCHMARK(BM_ContentTypeModel)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// What a detection after a quiet time pays first: each model read again
// from its file (both are let go when unused for a while).
void BM_LanguageModelLoad(benchmark::State& state)
{
    const QString path = Bundle::resource(QStringLiteral("guesslang"), QStringLiteral("bin"));
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("guesslang.bin was not built");
            return;
        }
        benchmark::DoNotOptimize(GuesslangModel::read(file.readAll()));
    }
}
BENCHMARK(BM_LanguageModelLoad)->Unit(benchmark::kMillisecond);

void BM_ContentTypeModelLoad(benchmark::State& state)
{
    const QString path = Bundle::resource(QStringLiteral("Magika"), QStringLiteral("mlmodelc"));
    for (auto _ : state)
        if (!ModelRuntime::load(path)) {
            state.SkipWithError("the content-type model was not built");
            return;
        }
}
BENCHMARK(BM_ContentTypeModelLoad)->Unit(benchmark::kMillisecond);

// A detection after the content-type model's quiet time: the model read
// again, its first prediction (and its labels) included; the real time of
// the request, which runs on the detector's own thread.
void BM_ContentTypeDetectionAfterRelease(benchmark::State& state)
{
    MagikaDetectionOpenBlas detector;
    const QString text = textOf(codeSnippet, 2000);
    for (auto _ : state) {
        state.PauseTiming();
        detector.unloadModel().waitForFinished();
        state.ResumeTiming();
        if (!detector.detect(text).result()) {
            state.SkipWithError("the content-type model was not built");
            return;
        }
    }
}
BENCHMARK(BM_ContentTypeDetectionAfterRelease)->UseRealTime()->Unit(benchmark::kMillisecond);

// Prose passes every rule and reaches the content-type model: the longest road.
void BM_DetectCold(benchmark::State& state)
{
    const QString text = textOf(proseSnippet, int(state.range(0)) - 8);
    auto& service = CodeDetectionService::shared();
    static int counter = 0; // across repetitions too, so every text is new
    for (auto _ : state)
        benchmark::DoNotOptimize(service.detect(QStringLiteral("%1").arg(++counter, 8) + text).result());
}
BENCHMARK(BM_DetectCold)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void BM_DetectCached(benchmark::State& state)
{
    const QString text = textOf(proseSnippet, int(state.range(0)));
    auto& service = CodeDetectionService::shared();
    service.detect(text).waitForFinished();
    for (auto _ : state)
        benchmark::DoNotOptimize(service.detect(text).result());
}
BENCHMARK(BM_DetectCached)->Apply(sizes)->Unit(benchmark::kMicrosecond);

} // namespace
