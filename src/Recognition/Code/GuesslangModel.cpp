/*
 * Turns the bytes of a model file into weight matrices and runs tokens through them to get one
 * probability per language. The file is read strictly in sequence: the language names come first,
 * and their number fixes the expected size of the last four matrices. A failed read sets a flag
 * that later reads respect, so the matrix reads need only one check at the end. Prediction adds a
 * deep part, fed by the mean embedding, to a wide part, fed by token counts, and reuses buffers
 * sized during the read.
 */
#include "Recognition/Code/GuesslangModel.h"

#include "Platform/Core/ByteReader.h"
#include "Platform/ML/Blas.h"
#include "Platform/Core/Log.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

namespace {

// Reads the file's fields in order and stops at the first read that would
// pass the end of the data; the reads that fail that way are logged.
class ModelFileReader {
public:
    // The fields start after the 8-byte header.
    explicit ModelFileReader(const QByteArray& data)
        : reader_(data, 8)
        , size_(data.size())
    {
    }

    bool failed() const { return failed_; }

    // Zero comes back both for a stored 0 and for a failed read, so callers consult failed() to
    // tell them apart.
    std::uint32_t readUInt32()
    {
        // Once a read has failed, later calls return at once, so only the first failure can be
        // logged.
        if (failed_)
            return 0;
        const auto value = reader_.u32();
        if (!value) {
            report(QStringLiteral("GuesslangDetection: readUInt32 out of bounds at offset %1, data size %2")
                       .arg(reader_.position())
                       .arg(size_));
            return 0;
        }
        return *value;
    }

    // Fails without a log line. An empty result may also be a genuine length of 0.
    QByteArray readBytes(std::uint32_t count)
    {
        if (failed_)
            return {};
        const auto bytes = reader_.bytes(count);
        failed_ = !bytes;
        return bytes ? bytes->toByteArray() : QByteArray();
    }

    // Reads a row count, a column count and then their product in floats. Only the product is
    // compared with the expected number, so 1 x 512 and 512 x 1 both pass for 512 values.
    std::vector<float> readMatrix(std::uint64_t expectedValues)
    {
        // 64 bits hold the product of two 32-bit counts without wrapping.
        const std::uint64_t rows = readUInt32();
        const std::uint64_t cols = readUInt32();
        if (failed_)
            return {};
        auto values = reader_.floats(rows * cols);
        if (!values) {
            report(QStringLiteral("GuesslangDetection: readMatrix out of bounds - need %1 bytes at offset %2, data size %3")
                       .arg(4 * rows * cols)
                       .arg(reader_.position())
                       .arg(size_));
            return {};
        }
        if (rows * cols != expectedValues) {
            failed_ = true;
            return {};
        }
        // Dereferencing gives an lvalue, so without the move the floats would be copied.
        return std::move(*values);
    }

private:
    void report(const QString& line)
    {
        Log::warning(line);
        failed_ = true;
    }

    ByteReader reader_;
    qsizetype size_;
    bool failed_ = false;
};

void relu(std::vector<float>& values)
{
    for (float& v : values)
        v = v > 0.0f ? v : 0.0f; // NaN compares false and becomes 0 too
}

} // namespace

std::unique_ptr<GuesslangModel> GuesslangModel::read(const QByteArray& data)
{
    ModelFileReader reader(data);
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GuesslangModel> model(new GuesslangModel);
    const std::uint32_t count = reader.readUInt32();
    // Every entry takes at least its 4-byte length: a larger count is corrupt
    // and must not walk the reader through the weights.
    if (std::uint64_t(count) * 4 > std::uint64_t(data.size()))
        return nullptr;
    for (std::uint32_t i = 0; i < count && !reader.failed(); ++i) {
        const QByteArray bytes = reader.readBytes(reader.readUInt32());
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = decoder.decode(bytes);
        // A name that is not valid UTF-8 is left out, which also lowers the language count that
        // the matrices below must match.
        if (!decoder.hasError())
            model->languages_.append(name);
    }
    const std::uint64_t languages = std::uint64_t(model->languages_.size());
    model->embedding_ = reader.readMatrix(std::uint64_t(numBuckets) * embeddingDim);
    model->hidden0Kernel_ = reader.readMatrix(std::uint64_t(embeddingDim) * hidden0Dim);
    model->hidden0Bias_ = reader.readMatrix(hidden0Dim);
    model->hidden1Kernel_ = reader.readMatrix(std::uint64_t(hidden0Dim) * hidden1Dim);
    model->hidden1Bias_ = reader.readMatrix(hidden1Dim);
    model->logitsKernel_ = reader.readMatrix(hidden1Dim * languages);
    model->logitsBias_ = reader.readMatrix(languages);
    model->linearWeights_ = reader.readMatrix(numBuckets * languages);
    model->linearBias_ = reader.readMatrix(languages);
    // With no names, matrices of 0 values would pass the size checks, so that case needs its own
    // test.
    if (reader.failed() || languages == 0)
        return nullptr;
    model->counts_.assign(numBuckets, 0);
    model->input_.resize(embeddingDim);
    model->hidden0_.resize(hidden0Dim);
    model->hidden1_.resize(hidden1Dim);
    model->wide_.resize(languages);
    return model;
}

std::vector<float> GuesslangModel::predict(const std::vector<int>& tokens)
{
    if (tokens.empty())
        return {};
    distinct_.clear();
    for (const int bucket : tokens) {
        if (bucket < 0 || bucket >= numBuckets)
            continue;
        // The old count is 0 only at a bucket's first occurrence, so distinct_ gets no duplicates.
        if (counts_[bucket]++ == 0)
            distinct_.push_back(bucket);
    }
    const int languages = numLanguages();
    // Skipped out-of-range tokens still count here: for 7, 7, 9, -1 the embeddings of 7 and 9
    // weigh 2/4 and 1/4.
    const float total = float(tokens.size());
    std::fill(input_.begin(), input_.end(), 0.0f);
    std::fill(wide_.begin(), wide_.end(), 0.0f);
    // Each distinct bucket's rows are visited once, weighted by its count:
    // the mean of the token embeddings, and the raw counts for the wide part.
    for (const int bucket : distinct_) {
        const float count = float(counts_[bucket]);
        Blas::axpy(embeddingDim, count / total, embedding_.data() + std::size_t(bucket) * embeddingDim, input_.data());
        Blas::axpy(languages, count, linearWeights_.data() + std::size_t(bucket) * languages, wide_.data());
        // Resetting just the touched buckets restores the all-zero state for the next call without
        // clearing all 5000.
        counts_[bucket] = 0;
    }
    Blas::axpy(languages, 1.0f, linearBias_.data(), wide_.data());

    // Nothing clears hidden0_ first, so this relies on gemm overwriting its output instead of
    // adding to it.
    Blas::gemm(1, hidden0Dim, embeddingDim, input_.data(), embeddingDim, hidden0Kernel_.data(), hidden0Dim, hidden0_.data(),
        hidden0Dim);
    Blas::axpy(hidden0Dim, 1.0f, hidden0Bias_.data(), hidden0_.data());
    relu(hidden0_);
    Blas::gemm(1, hidden1Dim, hidden0Dim, hidden0_.data(), hidden0Dim, hidden1Kernel_.data(), hidden1Dim, hidden1_.data(),
        hidden1Dim);
    Blas::axpy(hidden1Dim, 1.0f, hidden1Bias_.data(), hidden1_.data());
    relu(hidden1_);

    std::vector<float> logits(languages);
    Blas::gemm(
        1, languages, hidden1Dim, hidden1_.data(), hidden1Dim, logitsKernel_.data(), languages, logits.data(), languages);
    Blas::axpy(languages, 1.0f, logitsBias_.data(), logits.data());
    Blas::axpy(languages, 1.0f, wide_.data(), logits.data());
    Blas::softmax(logits.data(), logits.size());
    return logits;
}
