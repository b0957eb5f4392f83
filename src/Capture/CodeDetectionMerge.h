#pragma once

#include "Capture/CapturedItem.h"
#include "Recognition/Code/CodeDetectionService.h"
#include "Recognition/Code/GuesslangDetection.h"

#include <QFuture>

#include <functional>

// Runs the code detector and the language model side by side on a copied
// text and merges their answers into one text or code record. The code
// detector alone decides between text and code; the language model's best
// guess is recorded either way.
class CodeDetectionMerge {
public:
    using CodeDetector = std::function<QFuture<CodeDetectionService::DetectionResult>(const QString&)>;
    using LanguageRanker = std::function<QFuture<QList<GuesslangDetection::DetectionResult>>(const QString&)>;

    // The shared detectors.
    CodeDetectionMerge();
    CodeDetectionMerge(CodeDetector detector, LanguageRanker ranker);

    // The text both detectors see: long texts cut to their first and last
    // 25,000 UTF-16 units, trailing blanks dropped, odd space indents made even.
    static QString makeDetectionText(const QString& normalisedText);

    // Blocks until both detectors have answered; call it off the main thread.
    CapturedItem merge(const QString& normalisedText, const QString& detectionText,
        const std::optional<QString>& htmlContent, const std::optional<QString>& bundleId,
        const std::optional<QString>& appName) const;

private:
    CodeDetector detector_;
    LanguageRanker ranker_;
};
