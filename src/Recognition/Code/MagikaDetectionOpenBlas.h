#pragma once

#include "Platform/Core/QuietTimeRelease.h"
#include "Platform/Core/SerialExecutor.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class ModelRuntime;

// The content-type model, run by our own forward pass over OpenBLAS: ranks
// content-type labels ("python", "json",
// "txt", ...) for the first and last 1,024 bytes of a text. An actor: every
// operation runs on its own executor and answers through a QFuture. The model
// ("Magika.mlmodelc") and its labels ("magika_labels.txt") are loaded lazily
// from the bundle; failures give an absent result or an empty list. Unused for
// `quietTime`, the model is unloaded; the next use loads it again.
class MagikaDetectionOpenBlas {
public:
    struct DetectionResult {
        QString label;
        float confidence = 0.0f;
        bool isCode = false;

        friend bool operator==(const DetectionResult&, const DetectionResult&) = default;
    };

    // The model's file is mapped, not read, so loading it again costs the
    // next copy little more than a millisecond.
    static constexpr std::chrono::seconds quietTime = QuietTimeRelease::afterBurst;
    static constexpr int inputSize = 2048;
    static constexpr int paddingToken = 256;
    using ByteFeatures = std::array<std::int32_t, inputSize>;

    static MagikaDetectionOpenBlas& shared();

    MagikaDetectionOpenBlas();
    ~MagikaDetectionOpenBlas();
    MagikaDetectionOpenBlas(const MagikaDetectionOpenBlas&) = delete;
    MagikaDetectionOpenBlas& operator=(const MagikaDetectionOpenBlas&) = delete;

    QFuture<bool> loadModel();
    QFuture<void> unloadModel();
    QFuture<bool> isLoaded();
    // The single most probable label; absent when the model cannot run.
    QFuture<std::optional<DetectionResult>> detect(const QString& text);
    // The k most probable labels, most probable first; empty when the model
    // cannot run. A negative k counts as 0.
    QFuture<QList<DetectionResult>> detectTopK(const QString& text, int k);

    // The model input for a text: its first 1,024 bytes after leading blank
    // bytes, then its last 1,024 bytes before trailing ones, padded with 256.
    static ByteFeatures makeByteFeatures(const QString& text);
    // The labels that count as code.
    static const QSet<QString>& codeLabelSet();

    // Ranking of one model output against the labels, read only as far as
    // both lists reach. Pure; exposed for tests.
    static std::optional<DetectionResult> bestLabel(
        const std::vector<float>& scores, const QStringList& labels, const QSet<QString>& codeLabels);
    static QList<DetectionResult> topLabels(
        const std::vector<float>& scores, const QStringList& labels, const QSet<QString>& codeLabels, int k);

private:
    bool loadModelNow();
    void unloadModelNow();
    std::optional<std::vector<float>> runModel(const QString& text);

    std::unique_ptr<ModelRuntime> model_;
    bool isLoaded_ = false;
    QStringList labels_;
    QSet<QString> codeLabels_;
    std::unique_ptr<QuietTimeRelease> quietRelease_;
    // Last, so it is the first to go: its queued jobs finish while the members above still exist.
    SerialExecutor executor_;
};
