#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Our own forward pass of the byte-level content-type network, standing in
// for the compiled model of the other platform. It reads a model folder
// ("Magika.mlmodelc") holding "weights.bin": the magic "SVMR", a u32 format
// version (2), a u32 tensor count, then per tensor a u32 name length, the
// UTF-8 name, a u32 rank, rank u32 dimensions, zero bytes up to the next
// multiple of 64 from the file's start and the float32 values, little-endian
// and row-major. The network: an embedding of each input value (0 to 256)
// with a tanh-approximated GELU, grouped into wider positions, a layer norm
// over positions, a 1-D convolution with GELU, a max over positions, a layer
// norm over features, a dense layer and a softmax.
// The file is mapped, not read: the weights are used where they lie in it
// (clean pages the kernel can drop and read again, nothing copied to the
// heap), and only the small terms derived from them are computed at load.
// predict() reuses its scratch buffers, so one instance serves one caller at
// a time.
class ModelRuntime {
public:
    static constexpr const char* weightsFileName = "weights.bin";

    // The model of the folder; null with a reason in *error when the folder
    // is missing, damaged or its tensors do not fit together.
    static std::unique_ptr<ModelRuntime> load(const QString& modelDirectory, QString* error = nullptr);

    ~ModelRuntime();
    ModelRuntime(const ModelRuntime&) = delete;
    ModelRuntime& operator=(const ModelRuntime&) = delete;

    int inputLength() const { return inputLength_; }
    int outputCount() const { return outputs_; }

    // One probability per output; empty when the input has the wrong length
    // or a value outside 0 to the embedding's last row.
    std::vector<float> predict(std::span<const std::int32_t> input);

private:
    struct Tensor {
        std::vector<std::uint32_t> shape;
        std::span<const float> values; // in the mapped file
    };

    ModelRuntime() = default;
    bool assemble(std::vector<std::pair<QString, Tensor>> tensors, QString* error);
    void layerNormOverFeatures(float* x) const;
    // The kernel's filters for tap k and input channel c: a row of filters_ values.
    const float* tapRow(int k, int c) const { return convKernel_.data() + (std::size_t(k) * channels_ + c) * filters_; }

    QFile file_; // mapped while the runtime lives
    int inputLength_ = 0; // input values per prediction (2048)
    int vocabulary_ = 0; // embedding rows (257)
    int embeddingDim_ = 0; // 64
    int groupedPositions_ = 0; // positions after grouping (512)
    int channels_ = 0; // values per grouped position (256)
    int kernelWidth_ = 0; // convolution taps (5)
    int filters_ = 0; // convolution outputs (512)
    int outputs_ = 0; // labels (214)
    float epsilon0_ = 0.0f;
    float epsilon1_ = 0.0f;

    // The file's weights.
    std::span<const float> norm0Scale_, norm0Bias_;
    std::span<const float> convKernel_; // kernelWidth x channels x filters
    std::span<const float> convBias_;
    std::span<const float> norm1Scale_, norm1Bias_;
    std::span<const float> denseKernel_, denseBias_;
    // Derived at load.
    std::vector<float> activatedEmbedding_; // GELU(embedding + bias), vocabulary x embeddingDim
    std::vector<float> normTerms_; // 2 x kernelWidth rows of filters: column sums, then mean rows
    std::vector<float> positionNormTerms_; // output positions x (2 x kernelWidth)

    std::vector<int> counts_; // per input value
    std::vector<int> rowOf_; // per input value: its row in valueTable_, or -1
    std::vector<float> inverse_; // per channel: 1 / deviation over positions
    std::vector<float> scaledMean_; // per channel: mean x inverse
    std::vector<float> scaledRows_; // distinct values x embeddingDim
    std::vector<float> valueTable_; // distinct values x (kernelWidth x filters)
    std::vector<float> convOut_; // (groupedPositions - kernelWidth + 1) x filters
    std::vector<float> pooled_; // filters
};
