#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The weights of the language model's wide-and-deep network and its forward
// pass. read() takes the whole "guesslang.bin" and returns a model only when
// the file is complete and every matrix has the shape the network uses, so a
// damaged file never reaches predict().
class GuesslangModel {
public:
    static constexpr int numBuckets = 5000;
    static constexpr int embeddingDim = 70;
    static constexpr int hidden0Dim = 512;
    static constexpr int hidden1Dim = 32;

    // The model in the bytes; null when they are not a complete, consistent
    // model file. Out-of-bounds reads print their "GuesslangDetection: " line.
    static std::unique_ptr<GuesslangModel> read(const QByteArray& data);

    const QStringList& languages() const { return languages_; }
    int numLanguages() const { return int(languages_.size()); }

    // The probability of every language for the tokens (bucket numbers);
    // empty without tokens. Reuses scratch buffers: one caller at a time.
    std::vector<float> predict(const std::vector<int>& tokens);

private:
    GuesslangModel() = default;

    QStringList languages_;
    std::vector<float> embedding_, hidden0Kernel_, hidden0Bias_, hidden1Kernel_, hidden1Bias_;
    std::vector<float> logitsKernel_, logitsBias_, linearWeights_, linearBias_;

    std::vector<int> counts_; // per bucket, all zero between calls
    std::vector<int> distinct_;
    std::vector<float> input_, hidden0_, hidden1_, wide_;
};
