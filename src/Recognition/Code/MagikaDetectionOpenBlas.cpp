/*
 * Ranks content labels for a text: the text becomes 2048 numbers, the model turns these into
 * scores, and score i belongs to label i. The public calls only submit jobs to one serial
 * executor, and the model, the labels and the loaded flag are touched inside those jobs alone, so
 * they need no lock. Detection loads the model itself when needed, so calling loadModel first is
 * optional. Unloading goes through the same executor.
 */
#include "Recognition/Code/MagikaDetectionOpenBlas.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/ML/Blas.h"
#include "Platform/Core/QuietTimeRelease.h"
#include "Platform/ML/ModelRuntime.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Space and the controls 9 to 13, tab to carriage return. Bytes of a multi-byte UTF-8 character
// never fall in this range, whether char is signed or not, so trimming cannot cut a character
// apart.
bool isBlankByte(char byte)
{
    return byte == ' ' || (byte >= 9 && byte <= 13);
}

QString logLine(const char* text)
{
    return QStringLiteral("MagikaDetectionOpenBlas: ") + QLatin1String(text);
}

} // namespace

MagikaDetectionOpenBlas& MagikaDetectionOpenBlas::shared()
{
    // Lives for the whole process and is never destroyed; its thread stops at
    // quit with every executor's, so no detection runs while the process's own
    // statics are torn down.
    static auto* instance = new MagikaDetectionOpenBlas;
    return *instance;
}

// The release callback submits the unload as a job rather than dropping the model itself, so it
// cannot pull the model away from a detection that is running.
MagikaDetectionOpenBlas::MagikaDetectionOpenBlas()
    : quietRelease_(std::make_unique<QuietTimeRelease>(quietTime, [this] { unloadModel(); }))
    , executor_(QStringLiteral("MagikaDetectionOpenBlas"))
{
}

// Defined here because the unique_ptr members need complete types to be destroyed, and the header
// only forward-declares ModelRuntime.
MagikaDetectionOpenBlas::~MagikaDetectionOpenBlas() = default;

QFuture<bool> MagikaDetectionOpenBlas::loadModel()
{
    quietRelease_->noteUse();
    // Loads even when a model is already present; on success the new runtime replaces the old one.
    return executor_.submit([this] { return loadModelNow(); });
}

QFuture<void> MagikaDetectionOpenBlas::unloadModel()
{
    return executor_.submit([this] {
        // The members go first, so that their memory is already free when the heap and the library
        // pages are handed back.
        unloadModelNow();
        MemoryPressure::returnFreeHeap();
        Blas::returnLibraryPages();
    });
}

QFuture<bool> MagikaDetectionOpenBlas::isLoaded()
{
    // Does not note a use, so asking about the state does not keep the model loaded longer.
    return executor_.submit([this] { return isLoaded_; });
}

QFuture<std::optional<MagikaDetectionOpenBlas::DetectionResult>> MagikaDetectionOpenBlas::detect(const QString& text)
{
    quietRelease_->noteUse();
    // The text is captured by value because the job may run after the caller's string is gone.
    return executor_.submit([this, text]() -> std::optional<DetectionResult> {
        const auto scores = runModel(text);
        if (!scores)
            return std::nullopt;
        return bestLabel(*scores, labels_, codeLabels_);
    });
}

QFuture<QList<MagikaDetectionOpenBlas::DetectionResult>> MagikaDetectionOpenBlas::detectTopK(const QString& text, int k)
{
    quietRelease_->noteUse();
    return executor_.submit([this, text, k]() -> QList<DetectionResult> {
        const auto scores = runModel(text);
        if (!scores)
            return {};
        return topLabels(*scores, labels_, codeLabels_, k);
    });
}

MagikaDetectionOpenBlas::ByteFeatures MagikaDetectionOpenBlas::makeByteFeatures(const QString& text)
{
    constexpr int half = inputSize / 2;
    ByteFeatures features;
    // Padding is 256, just outside the byte range, so a real zero byte stays distinct from an
    // unused place. An empty or wholly blank text gives nothing but padding.
    features.fill(paddingToken);
    const QByteArray bytes = text.toUtf8();
    qsizetype begin = 0;
    while (begin < bytes.size() && isBlankByte(bytes[begin]))
        ++begin;
    qsizetype end = bytes.size();
    while (end > 0 && isBlankByte(bytes[end - 1]))
        --end;
    // Each half trims only its own side. For " ab\n", begin is 1 and end is 3: the front holds a,
    // b and the line feed at 0 to 2, the back holds the space, a and b at 2045 to 2047.
    const qsizetype front = std::min<qsizetype>(bytes.size() - begin, half);
    // The cast to an unsigned byte keeps 0xC3 at 195; a signed char would give -61.
    for (qsizetype i = 0; i < front; ++i)
        features[i] = std::uint8_t(bytes[begin + i]);
    const qsizetype back = std::min<qsizetype>(end, half);
    // The back half is aligned to the end of the array, so the padding of a short text lies in the
    // middle.
    for (qsizetype i = 0; i < back; ++i)
        features[inputSize - back + i] = std::uint8_t(bytes[end - back + i]);
    return features;
}

const QSet<QString>& MagikaDetectionOpenBlas::codeLabelSet()
{
    static const QSet<QString> labels = [] {
        // The pieces are joined before the split, so each piece except the last must end in a
        // space; without it css and csv would fuse into one name.
        const QStringList names = QStringLiteral(
            "aidl asm asp autohotkey autoit awk batch bazel c clojure cmake cobol coffeescript cpp cs csproj css "
            "csv dart diff dockerfile elixir erb erlang fortran gemfile gemspec gitattributes gitmodules go gradle "
            "groovy handlebars haskell hcl htaccess html ignorefile ini ipynb java javascript jinja json jsonl julia "
            "kotlin latex lisp lua makefile markdown matlab objectivec ocaml pascal perl php powershell prolog proto "
            "python r rst ruby rust scala scss sgml shell smali solidity sql svg swift tcl textproto toml tsv twig "
            "typescript vba vcxproj verilog vhdl vue wasm xml yaml yara zig")
                                      .split(QLatin1Char(' '));
        return QSet<QString>(names.begin(), names.end());
    }();
    return labels;
}

std::optional<MagikaDetectionOpenBlas::DetectionResult> MagikaDetectionOpenBlas::bestLabel(
    const std::vector<float>& scores, const QStringList& labels, const QSet<QString>& codeLabels)
{
    const std::size_t count = std::min<std::size_t>(scores.size(), labels.size());
    if (count == 0)
        return std::nullopt;
    std::size_t best = 0;
    float bestScore = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        // The strict comparison keeps the earlier of two equal scores and passes over NaN, which
        // compares false. If no score is above 0, label 0 is returned with confidence 0.
        if (scores[i] > bestScore) {
            bestScore = scores[i];
            best = i;
        }
    }
    if (std::isinf(bestScore)) {
        Log::warning(QStringLiteral("MAGIKA-COREML: WARNING - NaN/Inf confidence detected, returning txt fallback"));
        return DetectionResult{QStringLiteral("txt"), 0.0f, false};
    }
    return DetectionResult{labels[qsizetype(best)], bestScore, codeLabels.contains(labels[qsizetype(best)])};
}

QList<MagikaDetectionOpenBlas::DetectionResult> MagikaDetectionOpenBlas::topLabels(
    const std::vector<float>& scores, const QStringList& labels, const QSet<QString>& codeLabels, int k)
{
    const std::size_t count = std::min<std::size_t>(scores.size(), labels.size());
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices rather than scores, so each score can still find its label; the stable sort
    // leaves equal scores in label order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    // k is raised to 0 before the cast, since -1 as an unsigned size would be huge and return
    // every label.
    order.resize(std::min<std::size_t>(count, std::size_t(std::max(k, 0))));
    QList<DetectionResult> results;
    results.reserve(qsizetype(order.size()));
    for (const std::size_t i : order) {
        const QString& label = labels[qsizetype(i)];
        results.append({label, scores[i], codeLabels.contains(label)});
    }
    return results;
}

bool MagikaDetectionOpenBlas::loadModelNow()
{
    const QString modelPath = Bundle::resource(QStringLiteral("Magika"), QStringLiteral("mlmodelc"));
    if (modelPath.isEmpty()) {
        Log::warning(logLine("Could not find Magika.mlmodelc in bundle"));
        return false;
    }
    const QString labelsPath = Bundle::resource(QStringLiteral("magika_labels"), QStringLiteral("txt"));
    if (labelsPath.isEmpty()) {
        Log::warning(logLine("Could not find magika_labels.txt in bundle"));
        return false;
    }
    QFile labelsFile(labelsPath);
    if (!labelsFile.open(QIODevice::ReadOnly)) {
        Log::warning(logLine("Could not read labels file"));
        return false;
    }
    static const QRegularExpression newline(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    // Every separator splits by itself, so "a\r\nb" has an empty part in the middle; skipping it
    // keeps label positions in step with score positions.
    labels_ = QString::fromUtf8(labelsFile.readAll()).split(newline, Qt::SkipEmptyParts);
    codeLabels_ = codeLabelSet();
    QString error;
    auto runtime = ModelRuntime::load(modelPath, &error);
    if (!runtime) {
        Log::warning(logLine("Failed to load model: ") + error);
        return false;
    }
    model_ = std::move(runtime);
    // Set only after everything has succeeded, so after a failed first load the next detection
    // tries again and overwrites the labels.
    isLoaded_ = true;
    return true;
}

void MagikaDetectionOpenBlas::unloadModelNow()
{
    model_.reset();
    labels_.clear();
    codeLabels_.clear();
    isLoaded_ = false;
}

std::optional<std::vector<float>> MagikaDetectionOpenBlas::runModel(const QString& text)
{
    if (!isLoaded_ && !loadModelNow())
        return std::nullopt;
    if (!model_)
        return std::nullopt;
    const ByteFeatures features = makeByteFeatures(text);
    std::vector<float> scores = model_->predict(features);
    // An empty prediction counts as a failure, which detect reports as no result and detectTopK as
    // an empty list.
    if (scores.empty())
        return std::nullopt;
    return scores;
}
