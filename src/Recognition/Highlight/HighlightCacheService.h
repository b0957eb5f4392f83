#pragma once

#include "Platform/Core/QuietTimeRelease.h"
#include "Platform/Highlighter/AttributedText.h"
#include "Platform/Highlighter/SyntaxHighlighter.h"
#include "Recognition/Highlight/HighlightContext.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;

// Highlighted lines of code items, so rows and previews show coloured code
// without highlighting it again. Three levels: an in-memory FIFO of lines
// (capped by the history limit, halved under memory pressure), a blob of
// encoded lines stored in the item itself (survives a restart), and a small
// cache of decoded blobs so a blob is decoded once per item. The highlighter
// itself is dropped once it has been unused for `highlighterQuietTime` and
// made again on the next miss. Main thread only.
class HighlightCacheService : public QObject {
    Q_OBJECT
public:
    // One highlighted line: item, 0-based line index in the caller's list,
    // dark colour set or not, raw theme name and display context.
    struct CacheKey {
        QUuid itemId;
        qint64 lineIndex = 0;
        bool isDark = false;
        QString theme;
        HighlightContext context = HighlightContext::preview;

        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };

    // An item's stored lines for one theme and dark flag: line key -> encoded line.
    struct DecodedBlob {
        QString theme;
        bool isDark = false;
        QHash<QString, QByteArray> lines;
    };

    using HighlighterFactory = std::function<std::unique_ptr<SyntaxHighlighter>()>;

    static constexpr int maxDecodedBlobs = 64;
    static constexpr std::chrono::seconds highlighterQuietTime = QuietTimeRelease::afterBurst;

    // The process-wide instance, created on first use; it uses the real highlighter.
    static HighlightCacheService& shared();
    // Installs service as the shared instance (tests, with a fake highlighter);
    // nullptr returns to the lazily created one. Only the lazily created one
    // wires itself to the settings' theme reset.
    static void setShared(HighlightCacheService* service);

    // A separate instance (tests); an empty factory means the real highlighter.
    explicit HighlightCacheService(HighlighterFactory factory = {}, QObject* parent = nullptr);
    ~HighlightCacheService() override;

    // Highlights every line (line i has index i), stores each in memory as
    // soon as it is done and the whole set in the item's blob, beside the
    // lines it holds for the same theme and dark flag. The future
    // finishes when the last line is stored; at once for an item that is
    // null or no longer live.
    QFuture<void> prewarm(const QStringList& lines, const std::shared_ptr<ClipboardItem>& item,
        const std::optional<QString>& language, bool isDark, const QString& theme, HighlightContext context);

    // One line, from memory, else from the item's blob, else highlighted now;
    // always finishes with a line (the plain text when highlighting fails).
    // item must not be null; a line of an item no longer live is highlighted
    // and kept in memory but not persisted.
    QFuture<AttributedText> highlightedLines(const QString& content, const std::shared_ptr<ClipboardItem>& item,
        qint64 lineIndex, const std::optional<QString>& language, bool isDark, const QString& theme,
        HighlightContext context);

    // Synchronous look-up of the in-memory cache; never highlights.
    std::optional<AttributedText> memoryLine(const CacheKey& key) const;
    // Stores one line under a key and trims the cache to its cap.
    void storeInMemory(const CacheKey& key, const AttributedText& line);
    // One line from the item's blob, when the blob is trusted for this theme
    // and dark flag and holds the line; never stores it in memory.
    std::optional<AttributedText> persistedLine(
        const ClipboardItem& item, qint64 lineIndex, bool isDark, const QString& theme, HighlightContext context);

    // Forgets everything held for one item: its lines, decoded blob and pending write.
    void removeEntries(const QUuid& itemId);
    // Drops the highlighter instance; the next highlight creates a new one.
    void releaseHighlighter();
    // The theme reset: empties the in-memory lines; decoded blobs, pending
    // writes and the generation counter stay.
    void resetMemoryCache();

    // The item's stored lines for a theme and dark flag (an empty map when
    // none are trusted); never changes the decoded-blob cache.
    DecodedBlob loadDecodedBlob(const ClipboardItem& item, const QString& theme, bool isDark) const;
    void storeDecodedBlob(const QString& theme, bool isDark, QHash<QString, QByteArray> lines, const QUuid& itemId);
    // Asks for the item's decoded blob to be written into the item in a later
    // turn of the event loop; many requests before it runs make one write.
    void schedulePersist(const std::shared_ptr<ClipboardItem>& item);

    // "<context name>_<lineIndex>", the name of a line in the blob.
    static QString lineKey(HighlightContext context, qint64 lineIndex);
    // The context's name in stored blobs: "preview" or "grid2".
    static QString contextName(HighlightContext context);
    // Whether the item's blob (trusted or not) names a line of this context:
    // the capture engine's test for an item already prewarmed.
    static bool blobHoldsContext(const ClipboardItem& item, HighlightContext context);

    // The line cap: the larger of 2000 and 20 x the history limit.
    int lineCap() const;

    // State read by tests and diagnostics.
    int memoryLineCount() const { return static_cast<int>(memoryCache_.size()); }
    int cacheOrderLength() const { return static_cast<int>(cacheOrder_.size()); }
    qint64 nextGeneration() const { return nextGeneration_; }
    bool hasDecodedBlob(const QUuid& itemId) const { return decodedBlobs_.contains(itemId); }
    int decodedBlobCount() const { return static_cast<int>(decodedBlobs_.size()); }
    bool hasPendingWrite(const QUuid& itemId) const { return pendingWrites_.contains(itemId); }
    bool hasHighlighter() const { return highlighter_ != nullptr; }

private:
    struct PrewarmRun;
    struct OrderEntry {
        CacheKey key;
        qint64 generation = 0;
    };

    SyntaxHighlighter& highlighter();
    // The language to highlight as: the name when the highlighter knows it,
    // else none (the highlighter then detects the language itself).
    QFuture<std::optional<QString>> knownLanguage(const std::optional<QString>& name);
    std::optional<QString> knownLanguage(const std::optional<QString>& name, const QStringList& names);
    QFuture<AttributedText> highlightKnown(
        const QString& content, const std::optional<QString>& language, bool isDark, const QString& theme);
    QFuture<AttributedText> highlightLine(
        const QString& content, const std::optional<QString>& language, bool isDark, const QString& theme);
    void prewarmLine(const std::shared_ptr<PrewarmRun>& run);
    void persistLine(const std::shared_ptr<ClipboardItem>& item, const CacheKey& key, const AttributedText& line);
    void persistBlob(ClipboardItem& item);
    void trimDecodedBlobs();
    void evictMemoryCache();
    void installMemoryPressureHandler();
    // Removes the oldest pair of cacheOrder and its line when that pair is
    // current; false when cacheOrder is empty.
    bool dropFrontOfOrder();
    void sweepStaleOrder();

    QHash<CacheKey, AttributedText> memoryCache_;
    std::deque<OrderEntry> cacheOrder_;
    QHash<CacheKey, qint64> cacheGeneration_;
    qint64 nextGeneration_ = 0;
    QHash<QUuid, DecodedBlob> decodedBlobs_;
    QList<QUuid> decodedBlobOrder_;
    QSet<QUuid> pendingWrites_;
    HighlighterFactory factory_;
    std::unique_ptr<SyntaxHighlighter> highlighter_;
    std::unique_ptr<QuietTimeRelease> highlighterRelease_;
    // The highlighter's language names, asked for once they are needed.
    std::optional<QStringList> languageNames_;
};

size_t qHash(const HighlightCacheService::CacheKey& key, size_t seed = 0) noexcept;
