#pragma once

#include "Platform/Core/SerialExecutor.h"
#include "Recognition/Code/MagikaDetectionOpenBlas.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class HeuristicCodeDetection;

// Decides whether a copied text is source code, in which language, how sure
// (0 to 100) and what the content-type model's top label was. A fixed
// pipeline on its own executor: minimum length, result cache, e-mail lists,
// shebang line, weighted patterns, then the content-type model.
class CodeDetectionService {
public:
    struct DetectionResult {
        bool isCode = false;
        std::optional<QString> language;
        int confidence = 0;
        std::optional<QString> topLabel;

        friend bool operator==(const DetectionResult&, const DetectionResult&) = default;
    };

    // Ranked content-type labels for a text (at most k, highest first).
    using TopLabels = std::function<QList<MagikaDetectionOpenBlas::DetectionResult>(const QString& text, int k)>;

    static constexpr int minTextLength = 8;
    static constexpr int maxCacheSize = 500;
    static constexpr int parentheticalAsideMaxLength = 40;

    // The process-wide service over the shared content-type model and the
    // shared heuristic detector.
    static CodeDetectionService& shared();

    // The cache key of a text.
    using CacheKey = std::function<std::uint64_t(const QString& text)>;

    // A service over other detectors (tests); both must outlive it. An empty
    // cacheKey means the text's 64-bit fingerprint.
    CodeDetectionService(TopLabels topLabels, const HeuristicCodeDetection& heuristic, CacheKey cacheKey = {});
    ~CodeDetectionService();
    CodeDetectionService(const CodeDetectionService&) = delete;
    CodeDetectionService& operator=(const CodeDetectionService&) = delete;

    // Never fails; the continuation may run on the main thread with .then().
    QFuture<DetectionResult> detect(const QString& text);

    // True when the text is only e-mail addresses separated by white space,
    // "," or ";". Pure and thread-safe; the start-up refiles stored code items with it.
    static bool textIsOnlyLinks(const QString& text);
    static bool isParentheticalAside(const QString& text);
    static bool hasCodeLikeStructure(const QString& text);

    // Loads the content-type model and the language model and runs each once
    // on "warmup"; the results are dropped. Finishes when both are done.
    static QFuture<void> warmUpDetectors();

    // Number of cached results (tests and diagnostics).
    QFuture<int> cachedResultCount();

private:
    // The key is one hash of the text; a second, independent digest stands
    // in for the text itself in the hit check, so an entry holds no copy of
    // what may be a long text.
    struct CacheEntry {
        QByteArray digest;
        DetectionResult result;
    };

    DetectionResult detectNow(const QString& text);
    DetectionResult modelVerdict(const QString& text, qsizetype length);
    std::optional<QString> shebangLanguage(const QString& text) const;
    void store(std::uint64_t key, QByteArray digest, const DetectionResult& result);
    static QByteArray digestOf(const QString& text);
    void trimCache();
    void installMemoryPressureHandler();

    TopLabels topLabels_;
    const HeuristicCodeDetection& heuristic_;
    CacheKey cacheKey_;
    QHash<std::uint64_t, CacheEntry> detectionCache_;
    std::deque<std::uint64_t> cacheOrder_;
    QMetaObject::Connection pressureConnection_;
    // Last, so it is the first to go: its queued jobs finish while the members above still exist.
    SerialExecutor executor_;
};
