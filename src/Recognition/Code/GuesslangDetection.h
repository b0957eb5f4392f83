#pragma once

#include "Platform/Core/QuietTimeRelease.h"
#include "Platform/Core/SerialExecutor.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

class GuesslangModel;

// The language-model detector: a small wide-and-deep network over hashed
// byte pairs, read from the bundle's "guesslang.bin". An actor: every
// operation runs on its own executor and answers through a QFuture. Unused
// for `quietTime`, the model is unloaded; the next use loads it again.
class GuesslangDetection {
public:
    struct DetectionResult {
        QString language;
        float confidence = 0.0f;

        friend bool operator==(const DetectionResult&, const DetectionResult&) = default;
    };

    static constexpr std::chrono::seconds quietTime = QuietTimeRelease::afterBurst;

    static GuesslangDetection& shared();

    // modelPath empty: the bundle's "guesslang.bin", looked up at each load.
    explicit GuesslangDetection(QString modelPath = {});
    ~GuesslangDetection();
    GuesslangDetection(const GuesslangDetection&) = delete;
    GuesslangDetection& operator=(const GuesslangDetection&) = delete;

    QFuture<bool> loadModel();
    QFuture<void> unloadModel();
    QFuture<bool> isLoaded();
    QFuture<QStringList> languages();

    // One visit to the actor: loads the model when needed, tokenises the text
    // and ranks every language by probability, highest first (stable). Empty
    // when the model cannot be loaded, the text has no byte pairs or the
    // probabilities are not finite. The capture keeps the first entry; the
    // warm-up runs it on "warmup".
    QFuture<QList<DetectionResult>> detect(const QString& text);

    // The bucket numbers of the text's UTF-8 byte pairs, in text order.
    static std::vector<int> tokenize(const QString& text);
    // The probabilities of every language for the tokens; empty when the
    // model is not loaded or there are no tokens.
    QFuture<std::vector<float>> predict(std::vector<int> tokens);

private:
    bool loadModelNow();
    QList<DetectionResult> detectNow(const QString& text);

    QString modelPath_;
    std::unique_ptr<GuesslangModel> model_;
    std::unique_ptr<QuietTimeRelease> quietRelease_;
    // Last, so it is the first to go: its queued jobs finish while the members above still exist.
    SerialExecutor executor_;
};
