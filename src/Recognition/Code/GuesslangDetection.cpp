/*
 * Ranks programming languages for a text with a model read from disk. Calls that use the model are
 * queued on executor_, where model_ is loaded, used and released, so its users need no lock. A
 * detection loads the model if necessary, turns the text into hashed byte pairs, runs the
 * prediction and sorts the outcome. The quiet-time callback queues an unload, after which the next
 * detection loads the model again.
 */
#include "Recognition/Code/GuesslangDetection.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/Core/QuietTimeRelease.h"
#include "Platform/ML/Blas.h"
#include "Recognition/Code/GuesslangModel.h"

#include <QFile>
#include <QUrl>

#include <farmhash.h>

#include <algorithm>
#include <cmath>

GuesslangDetection& GuesslangDetection::shared()
{
    // Lives for the whole process and is never destroyed; its thread stops at
    // quit with every executor's, so no prediction runs while the process's own
    // statics are torn down.
    static auto* instance = new GuesslangDetection;
    return *instance;
}

GuesslangDetection::GuesslangDetection(QString modelPath)
    : modelPath_(std::move(modelPath))
    , quietRelease_(std::make_unique<QuietTimeRelease>(quietTime, [this] { unloadModel(); }))
    , executor_(QStringLiteral("GuesslangDetection"))
{
}

GuesslangDetection::~GuesslangDetection() = default;

QFuture<bool> GuesslangDetection::loadModel()
{
    quietRelease_->noteUse();
    return executor_.submit([this] { return loadModelNow(); });
}

QFuture<void> GuesslangDetection::unloadModel()
{
    return executor_.submit([this] {
        // Released first, so that the model's memory is already free when the two calls below run.
        model_.reset();
        MemoryPressure::returnFreeHeap();
        Blas::returnLibraryPages();
    });
}

QFuture<bool> GuesslangDetection::isLoaded()
{
    return executor_.submit([this] { return model_ != nullptr; });
}

// Does not load the model: the list is empty until loadModel or detect has done so.
QFuture<QStringList> GuesslangDetection::languages()
{
    return executor_.submit([this] { return model_ ? model_->languages() : QStringList(); });
}

QFuture<QList<GuesslangDetection::DetectionResult>> GuesslangDetection::detect(const QString& text)
{
    quietRelease_->noteUse();
    return executor_.submit([this, text] { return detectNow(text); });
}

// Returns an empty vector when no model is loaded; unlike detect, it does not load one.
QFuture<std::vector<float>> GuesslangDetection::predict(std::vector<int> tokens)
{
    quietRelease_->noteUse();
    return executor_.submit(
        [this, tokens = std::move(tokens)] { return model_ ? model_->predict(tokens) : std::vector<float>(); });
}

// Makes one token per pair of neighbouring UTF-8 bytes, so n bytes give n - 1 tokens: "abc" yields
// the hashes of "a b" and "b c". The modulo keeps each token within 0 to numBuckets - 1. A change
// to the hash or the three-byte layout would change the numbers the model is fed.
std::vector<int> GuesslangDetection::tokenize(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::vector<int> tokens;
    // Also protects the reserve below, where an empty text would turn -1 into a huge size.
    if (bytes.size() < 2)
        return tokens;
    tokens.reserve(std::size_t(bytes.size() - 1));
    char pair[3] = {0, ' ', 0};
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        pair[0] = bytes[i];
        pair[2] = bytes[i + 1];
        tokens.push_back(int(util::Fingerprint64(pair, 3) % GuesslangModel::numBuckets));
    }
    return tokens;
}

// Sets model_ only as the last step, so a failed reload leaves a model loaded earlier in place.
bool GuesslangDetection::loadModelNow()
{
    const QString path =
        modelPath_.isEmpty() ? Bundle::resource(QStringLiteral("guesslang"), QStringLiteral("bin")) : modelPath_;
    if (path.isEmpty() || !QFile::exists(path)) {
        Log::warning(QStringLiteral("GuesslangDetection: Could not find guesslang.bin in bundle"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::warning(
            QStringLiteral("GuesslangDetection: Could not read model file at ") + QUrl::fromLocalFile(path).toString());
        return false;
    }
    // Checked before the file is read, so a missing library does not cost a full read.
    if (!Blas::available()) {
        Log::warning(QStringLiteral("GuesslangDetection: OpenBLAS (libopenblas.so.0) could not be opened"));
        return false;
    }
    const QByteArray data = file.readAll();
    std::unique_ptr<GuesslangModel> model;
    // The reader gets the data only with the right first four bytes and at least eight in all. A
    // wrong header and a failed read both leave model null and end in the same warning.
    if (data.size() >= 8 && data.startsWith("GLNG"))
        model = GuesslangModel::read(data);
    if (!model) {
        Log::warning(QStringLiteral("GuesslangDetection: Invalid model file format"));
        return false;
    }
    model_ = std::move(model);
    return true;
}

QList<GuesslangDetection::DetectionResult> GuesslangDetection::detectNow(const QString& text)
{
    // A failed load is not remembered, so the next detection tries again.
    if (!model_ && !loadModelNow())
        return {};
    const std::vector<int> tokens = tokenize(text);
    if (tokens.empty())
        return {};
    const std::vector<float> probabilities = model_->predict(tokens);
    // A single NaN or infinity discards the whole prediction; NaN would also break the ordering
    // the sort relies on.
    if (!std::all_of(probabilities.begin(), probabilities.end(), [](float p) { return std::isfinite(p); }))
        return {};
    QList<DetectionResult> results;
    const QStringList& names = model_->languages();
    // Pairs names with probabilities only as far as both lists reach.
    const qsizetype count = std::min<qsizetype>(names.size(), qsizetype(probabilities.size()));
    for (qsizetype i = 0; i < count; ++i)
        results.append({names[i], probabilities[std::size_t(i)]});
    // Highest confidence first; a stable sort leaves equal values in the model's own language
    // order.
    std::stable_sort(results.begin(), results.end(),
        [](const DetectionResult& a, const DetectionResult& b) { return a.confidence > b.confidence; });
    return results;
}
