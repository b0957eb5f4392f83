#include "Platform/ML/ModelRuntime.h"

#include "Platform/Core/ByteReader.h"
#include "Platform/ML/Blas.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

constexpr std::uint32_t formatVersion = 2;
constexpr std::uint32_t maxRank = 4;
// Where each tensor's values begin, counted from the file's start.
constexpr qsizetype valueAlignment = 64;

// The values are used in place as the file holds them.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the model's little-endian floats are read in place");

float gelu(float x)
{
    return 0.5f * x * (1.0f + std::tanh(0.7978845834732056f * (x + 0.044715f * x * x * x)));
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

ModelRuntime::~ModelRuntime() = default;

std::unique_ptr<ModelRuntime> ModelRuntime::load(const QString& modelDirectory, QString* error)
{
    if (!Blas::available()) {
        fail(error, QStringLiteral("OpenBLAS (libopenblas.so.0) could not be opened"));
        return nullptr;
    }
    std::unique_ptr<ModelRuntime> runtime(new ModelRuntime);
    QFile& file = runtime->file_;
    file.setFileName(modelDirectory + QLatin1Char('/') + QLatin1String(weightsFileName));
    const uchar* mapped = file.open(QIODevice::ReadOnly) ? file.map(0, file.size()) : nullptr;
    if (!mapped) {
        fail(error, QStringLiteral("cannot read %1").arg(file.fileName()));
        return nullptr;
    }
    const QByteArrayView data(mapped, file.size());
    ByteReader reader(data);
    const auto magic = reader.bytes(4);
    const auto version = reader.u32();
    const auto count = reader.u32();
    if (magic != QByteArrayView("SVMR") || version != formatVersion || !count) {
        fail(error, QStringLiteral("not a model weights file"));
        return nullptr;
    }
    std::vector<std::pair<QString, Tensor>> tensors;
    for (std::uint32_t t = 0; t < *count; ++t) {
        const auto nameLength = reader.u32();
        const auto name = nameLength ? reader.bytes(*nameLength) : std::nullopt;
        const auto rank = reader.u32();
        if (!name || !rank || *rank > maxRank) {
            fail(error, QStringLiteral("damaged tensor header"));
            return nullptr;
        }
        Tensor tensor;
        std::uint64_t values = 1;
        for (std::uint32_t d = 0; d < *rank; ++d) {
            const auto dim = reader.u32();
            if (!dim) {
                fail(error, QStringLiteral("damaged tensor header"));
                return nullptr;
            }
            tensor.shape.push_back(*dim);
            // Kept below the file's size, so the product cannot overflow.
            values = std::min<std::uint64_t>(values * *dim, std::uint64_t(data.size()) + 1);
        }
        const qsizetype padding = (valueAlignment - reader.position() % valueAlignment) % valueAlignment;
        const auto read =
            reader.bytes(padding) ? reader.bytes(qint64(std::min<std::uint64_t>(values, data.size()) * 4)) : std::nullopt;
        if (!read || std::uint64_t(read->size()) != values * 4) {
            fail(error, QStringLiteral("truncated tensor values"));
            return nullptr;
        }
        // The mapping starts on a page, so the values are aligned as floats.
        tensor.values = {reinterpret_cast<const float*>(read->data()), std::size_t(values)};
        tensors.emplace_back(QString::fromUtf8(*name), std::move(tensor));
    }
    if (!runtime->assemble(std::move(tensors), error))
        return nullptr;
    return runtime;
}

bool ModelRuntime::assemble(std::vector<std::pair<QString, Tensor>> list, QString* error)
{
    std::map<QString, Tensor> tensors;
    for (auto& [name, tensor] : list)
        tensors[name] = std::move(tensor);
    auto take = [&](const char* name, std::size_t rank, std::span<const float>& out,
                    std::vector<std::uint32_t>* shape = nullptr) {
        auto it = tensors.find(QLatin1String(name));
        if (it == tensors.end() || it->second.shape.size() != rank)
            return false;
        if (shape)
            *shape = it->second.shape;
        out = it->second.values;
        return true;
    };
    std::vector<std::uint32_t> embShape, convShape, denseShape;
    std::span<const float> embedding, embeddingBias, length, eps0, eps1;
    if (!take("input.length", 1, length) || !take("embedding.kernel", 2, embedding, &embShape)
        || !take("embedding.bias", 1, embeddingBias) || !take("norm0.scale", 1, norm0Scale_)
        || !take("norm0.bias", 1, norm0Bias_) || !take("norm0.epsilon", 1, eps0)
        || !take("conv.kernel", 3, convKernel_, &convShape) || !take("conv.bias", 1, convBias_)
        || !take("norm1.scale", 1, norm1Scale_) || !take("norm1.bias", 1, norm1Bias_) || !take("norm1.epsilon", 1, eps1)
        || !take("dense.kernel", 2, denseKernel_, &denseShape) || !take("dense.bias", 1, denseBias_))
        return fail(error, QStringLiteral("missing or misshapen tensor"));
    if (length.size() != 1 || eps0.size() != 1 || eps1.size() != 1)
        return fail(error, QStringLiteral("misshapen scalar"));

    inputLength_ = int(length[0]);
    vocabulary_ = int(embShape[0]);
    embeddingDim_ = int(embShape[1]);
    kernelWidth_ = int(convShape[0]);
    channels_ = int(convShape[1]);
    filters_ = int(convShape[2]);
    outputs_ = int(denseShape[1]);
    groupedPositions_ = int(norm0Scale_.size());
    epsilon0_ = eps0[0];
    epsilon1_ = eps1[0];
    const bool consistent = inputLength_ > 0 && embeddingDim_ > 0 && channels_ > 0 && vocabulary_ > 0
        && channels_ % embeddingDim_ == 0
        && std::int64_t(inputLength_) * embeddingDim_ == std::int64_t(groupedPositions_) * channels_
        && embeddingBias.size() == std::size_t(embeddingDim_) && norm0Bias_.size() == norm0Scale_.size()
        && groupedPositions_ >= kernelWidth_ && kernelWidth_ > 0 && convBias_.size() == std::size_t(filters_)
        && norm1Scale_.size() == std::size_t(filters_) && norm1Bias_.size() == std::size_t(filters_)
        && int(denseShape[0]) == filters_ && denseBias_.size() == std::size_t(outputs_) && outputs_ > 0;
    if (!consistent)
        return fail(error, QStringLiteral("tensor shapes do not fit together"));

    // The embedding's GELU depends on the input value alone: apply it once here.
    activatedEmbedding_.resize(embedding.size());
    for (std::size_t i = 0; i < embedding.size(); ++i)
        activatedEmbedding_[i] = gelu(embedding[i] + embeddingBias[i % embeddingDim_]);

    // Each tap's column sums over the input channels.
    const std::size_t wide = std::size_t(kernelWidth_) * filters_;
    normTerms_.assign(2 * wide, 0.0f); // first the taps' column sums, then (per call) the mean rows
    for (int k = 0; k < kernelWidth_; ++k)
        for (int c = 0; c < channels_; ++c)
            Blas::axpy(filters_, 1.0f, tapRow(k, c), normTerms_.data() + std::size_t(k) * filters_);
    // Per output position: the norm's bias at each tap's position, then minus its scale there.
    const int steps = groupedPositions_ - kernelWidth_ + 1;
    positionNormTerms_.resize(std::size_t(steps) * 2 * kernelWidth_);
    for (int t = 0; t < steps; ++t)
        for (int k = 0; k < kernelWidth_; ++k) {
            positionNormTerms_[std::size_t(t) * 2 * kernelWidth_ + k] = norm0Bias_[t + k];
            positionNormTerms_[std::size_t(t) * 2 * kernelWidth_ + kernelWidth_ + k] = -norm0Scale_[t + k];
        }

    counts_.resize(vocabulary_);
    rowOf_.resize(vocabulary_);
    inverse_.resize(channels_);
    scaledMean_.resize(channels_);
    scaledRows_.resize(std::size_t(vocabulary_) * embeddingDim_);
    // Room for every value, but only the rows of the values a text holds are
    // ever written (a text has far fewer distinct bytes than 257), so only
    // their pages become resident.
    valueTable_.reserve(std::size_t(vocabulary_) * wide);
    convOut_.resize(std::size_t(groupedPositions_ - kernelWidth_ + 1) * filters_);
    pooled_.resize(filters_);
    return true;
}

// The layer norm over positions is an affine map per channel and position,
// and each grouped position is `group` embeddings of input values, so the
// convolution splits into (a) a product of each distinct input value's
// scaled embedding with the kernel, gathered per position, and (b) terms
// for the norm's mean and bias. That visits only the values the input
// holds instead of every position, several times less work for text.
std::vector<float> ModelRuntime::predict(std::span<const std::int32_t> input)
{
    if (input.size() != std::size_t(inputLength_))
        return {};
    for (const std::int32_t value : input)
        if (value < 0 || value >= vocabulary_)
            return {};
    const int group = channels_ / embeddingDim_;
    const int steps = groupedPositions_ - kernelWidth_ + 1;
    const int wide = kernelWidth_ * filters_;
    auto valueAt = [&](int position, int slot) { return input[std::size_t(position) * group + slot]; };

    // Mean and inverse deviation of every channel over the positions, from
    // how often each value fills each slot of a grouped position.
    for (int slot = 0; slot < group; ++slot) {
        std::fill(counts_.begin(), counts_.end(), 0);
        for (int p = 0; p < groupedPositions_; ++p)
            ++counts_[valueAt(p, slot)];
        for (int e = 0; e < embeddingDim_; ++e) {
            double sum = 0.0;
            double squares = 0.0;
            for (int v = 0; v < vocabulary_; ++v) {
                if (!counts_[v])
                    continue;
                const double x = activatedEmbedding_[std::size_t(v) * embeddingDim_ + e];
                sum += counts_[v] * x;
                squares += counts_[v] * x * x;
            }
            const double mean = sum / groupedPositions_;
            const double variance = std::max(0.0, squares / groupedPositions_ - mean * mean);
            const int c = slot * embeddingDim_ + e;
            inverse_[c] = float(1.0 / std::sqrt(variance + epsilon0_));
            scaledMean_[c] = float(mean) * inverse_[c];
        }
    }

    // (b): the bias, plus per position the norm's bias times each tap's column
    // sums, minus the norm's scale times each tap's product with the scaled
    // mean: one product of the positions' norm terms with those rows.
    float* meanRows = normTerms_.data() + std::size_t(kernelWidth_) * filters_;
    for (int k = 0; k < kernelWidth_; ++k)
        Blas::gemm(1, filters_, channels_, scaledMean_.data(), channels_, tapRow(k, 0), filters_,
            meanRows + std::size_t(k) * filters_, filters_);
    for (int t = 0; t < steps; ++t)
        std::copy(convBias_.begin(), convBias_.end(), convOut_.begin() + std::size_t(t) * filters_);
    Blas::gemm(steps, filters_, 2 * kernelWidth_, positionNormTerms_.data(), 2 * kernelWidth_, normTerms_.data(), filters_,
        convOut_.data(), filters_, 1.0f);

    // (a): one slot at a time, the distinct values' scaled embeddings times the kernel, gathered per position.
    for (int slot = 0; slot < group; ++slot) {
        int distinct = 0;
        std::fill(rowOf_.begin(), rowOf_.end(), -1);
        for (int p = 0; p < groupedPositions_; ++p) {
            const int v = valueAt(p, slot);
            if (rowOf_[v] != -1)
                continue;
            rowOf_[v] = distinct;
            float* scaled = scaledRows_.data() + std::size_t(distinct) * embeddingDim_;
            const float* embedding = activatedEmbedding_.data() + std::size_t(v) * embeddingDim_;
            for (int e = 0; e < embeddingDim_; ++e)
                scaled[e] = embedding[e] * inverse_[slot * embeddingDim_ + e];
            ++distinct;
        }
        if (valueTable_.size() < std::size_t(distinct) * wide)
            valueTable_.resize(std::size_t(distinct) * wide);
        // Each tap's product goes to its own filters of the values' rows.
        for (int k = 0; k < kernelWidth_; ++k)
            Blas::gemm(distinct, filters_, embeddingDim_, scaledRows_.data(), embeddingDim_, tapRow(k, slot * embeddingDim_),
                filters_, valueTable_.data() + std::size_t(k) * filters_, wide);
        for (int t = 0; t < steps; ++t) {
            float* row = convOut_.data() + std::size_t(t) * filters_;
            for (int k = 0; k < kernelWidth_; ++k) {
                const int p = t + k;
                const float* product =
                    valueTable_.data() + std::size_t(rowOf_[valueAt(p, slot)]) * wide + std::size_t(k) * filters_;
                Blas::axpy(filters_, norm0Scale_[p], product, row);
            }
        }
    }

    // GELU falls to one minimum and rises after it, so its largest value over
    // the positions is at the smallest or the largest input.
    for (int f = 0; f < filters_; ++f) {
        float low = INFINITY;
        float high = -INFINITY;
        for (int t = 0; t < steps; ++t) {
            const float v = convOut_[std::size_t(t) * filters_ + f];
            low = std::min(low, v);
            high = std::max(high, v);
        }
        pooled_[f] = std::max(gelu(low), gelu(high));
    }
    layerNormOverFeatures(pooled_.data());

    std::vector<float> output(denseBias_.begin(), denseBias_.end());
    Blas::gemm(
        1, outputs_, filters_, pooled_.data(), filters_, denseKernel_.data(), outputs_, output.data(), outputs_, 1.0f);
    Blas::softmax(output.data(), output.size());
    return output;
}

void ModelRuntime::layerNormOverFeatures(float* x) const
{
    double sum = 0.0;
    double squares = 0.0;
    for (int f = 0; f < filters_; ++f) {
        sum += x[f];
        squares += double(x[f]) * x[f];
    }
    const double mean = sum / filters_;
    const double variance = std::max(0.0, squares / filters_ - mean * mean);
    const float inverse = float(1.0 / std::sqrt(variance + epsilon1_));
    for (int f = 0; f < filters_; ++f)
        x[f] = (x[f] - float(mean)) * inverse * norm1Scale_[f] + norm1Bias_[f];
}
