/*
 * Shapes a copied text for two asynchronous detectors and folds their answers into one
 * CapturedItem. makeDetectionText produces the reduced text; merge hands the detection text to
 * both detectors, waits for both and fills the item. The record keeps the normalised text, so the
 * reductions affect detection only.
 */
#include "Capture/CodeDetectionMerge.h"

#include <cmath>

namespace {
constexpr qsizetype detectionCutThreshold = 50000;
constexpr qsizetype detectionHalf = 25000;

// Drops the fraction instead of rounding: 0.996 gives 99. NaN and infinity give nothing, because
// converting them to an integer is undefined.
std::optional<qint64> percentTruncated(float probability)
{
    if (!std::isfinite(probability))
        return std::nullopt;
    // Multiplied as the model's 32-bit value: 0.7f × 100 is 70 there, while
    // the same value widened to double first gives 69.99….
    const float percent = probability * 100.0f;
    return static_cast<qint64>(std::trunc(percent));
}
} // namespace

CodeDetectionMerge::CodeDetectionMerge()
    : CodeDetectionMerge([](const QString& text) { return CodeDetectionService::shared().detect(text); },
        [](const QString& text) { return GuesslangDetection::shared().detect(text); })
{
}

CodeDetectionMerge::CodeDetectionMerge(CodeDetector detector, LanguageRanker ranker)
    : detector_(std::move(detector))
    , ranker_(std::move(ranker))
{
}

QString CodeDetectionMerge::makeDetectionText(const QString& normalisedText)
{
    QString text = normalisedText;
    // A text of exactly 50,000 units stays whole; one of 60,000 loses its middle 10,000 and
    // becomes 50,001 with the joining newline.
    if (text.size() > detectionCutThreshold)
        text = text.left(detectionHalf) + QLatin1Char('\n') + text.right(detectionHalf);
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            break;
        --end;
    }
    text.truncate(end);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype spaces = 0;
        while (spaces < line.size() && line.at(spaces) == QLatin1Char(' '))
            ++spaces;
        // Three leading spaces become two and a single one disappears. Only spaces before the
        // first other character count, so a tab-indented line stays as it is.
        if (spaces % 2 == 1)
            line.remove(0, 1);
    }
    return lines.join(QLatin1Char('\n'));
}

CapturedItem CodeDetectionMerge::merge(const QString& normalisedText, const QString& detectionText,
    const std::optional<QString>& htmlContent, const std::optional<QString>& bundleId,
    const std::optional<QString>& appName) const
{
    // Both start before either is awaited, so they run in parallel on their
    // own executors.
    QFuture<CodeDetectionService::DetectionResult> verdictFuture = detector_(detectionText);
    QFuture<QList<GuesslangDetection::DetectionResult>> languagesFuture = ranker_(detectionText);
    verdictFuture.waitForFinished();
    languagesFuture.waitForFinished();
    // A future can finish without a result, for example when cancelled, and result() must not be
    // called then; a default-built answer takes its place.
    const CodeDetectionService::DetectionResult verdict =
        verdictFuture.resultCount() > 0 ? verdictFuture.result() : CodeDetectionService::DetectionResult{};
    const QList<GuesslangDetection::DetectionResult> languages =
        languagesFuture.resultCount() > 0 ? languagesFuture.result() : QList<GuesslangDetection::DetectionResult>{};

    CapturedItem item;
    item.type = verdict.isCode ? ClipboardItemType::code : ClipboardItemType::text;
    if (verdict.isCode)
        item.codeLanguage = verdict.language;
    item.codeConfidence = verdict.confidence;
    item.magikaTopLabel = verdict.topLabel;
    if (!languages.isEmpty()) {
        // Language and confidence are set together or not at all: a non-finite confidence drops
        // the language too.
        if (const auto confidence = percentTruncated(languages.first().confidence)) {
            item.guesslangLanguage = languages.first().language;
            item.guesslangConfidence = confidence;
        }
    }
    item.textContent = normalisedText;
    item.htmlContent = htmlContent;
    item.sourceAppBundleIdentifier = bundleId;
    item.sourceAppName = appName;
    return item;
}
