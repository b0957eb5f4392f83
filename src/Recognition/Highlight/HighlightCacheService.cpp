/*
 * Serves highlighted lines from memory first, then from the blob stored with the item, and only
 * then from the highlighter. A freshly highlighted line goes into memory and, while its item is
 * live, into the blob as well. The memory level consists of the line map, a generation for each
 * key and a queue of key and generation pairs, which have to be changed together. Prewarming uses
 * the same highlighting path line by line, but adds its lines to the blob in one step at the end.
 */
#include "Recognition/Highlight/HighlightCacheService.h"

#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Core/FutureContinuation.h"
#include "Platform/Highlighter/HighlightTheme.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/Core/QuietTimeRelease.h"
#include "Recognition/Highlight/HighlightLineArchive.h"

#include <QFuture>
#include <QPromise>

#include <algorithm>
#include <climits>

namespace {

constexpr qint64 minimumLineCap = 2000;
constexpr qint64 linesPerHistoryItem = 20;

// An unknown theme name falls back to the one below. That lookup is dereferenced without a check,
// so the name must remain a known theme.
HighlightColorSet colorSetFor(const QString& theme, bool isDark)
{
    static const QString fallback = QStringLiteral("GitHub");
    const auto found = HighlightTheme::named(theme);
    const HighlightTheme chosen = found ? *found : *HighlightTheme::named(fallback);
    return chosen.colors(isDark);
}

} // namespace

// One prewarm in progress: its arguments, the line map it builds and the
// promise its caller waits on.
struct HighlightCacheService::PrewarmRun {
    QStringList lines;
    std::shared_ptr<ClipboardItem> item;
    std::optional<QString> language;
    bool isDark = false;
    QString theme;
    HighlightContext context = HighlightContext::preview;
    // The run's own lines, added to the item's stored ones at its end.
    QHash<QString, QByteArray> highlighted;
    qsizetype next = 0;
    QPromise<void> promise;
};

// Equal keys must hash alike, so a field may be hashed here only if the comparison of CacheKey
// uses it too.
size_t qHash(const HighlightCacheService::CacheKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.itemId, key.lineIndex, key.isDark, key.theme, static_cast<int>(key.context));
}

namespace {
HighlightCacheService* installedService = nullptr;
}

HighlightCacheService& HighlightCacheService::shared()
{
    if (installedService)
        return *installedService;
    // Kept for the life of the process, like the settings that call into it.
    static HighlightCacheService* const instance = new HighlightCacheService();
    // The shared settings can be replaced after the first call (another
    // settings object installed), so the reset hook is handed to whichever
    // settings are shared now rather than only to the first.
    AppSettings::shared().setHighlightLineCacheReset([] { instance->resetMemoryCache(); });
    return *instance;
}

// Only the pointer is kept, so the caller must keep the service alive while it is installed. Null
// brings back the process-wide instance.
void HighlightCacheService::setShared(HighlightCacheService* service)
{
    installedService = service;
}

HighlightCacheService::HighlightCacheService(HighlighterFactory factory, QObject* parent)
    : QObject(parent)
    , factory_(std::move(factory))
    , highlighterRelease_(std::make_unique<QuietTimeRelease>(highlighterQuietTime, [this] { releaseHighlighter(); }))
{
    // An empty factory is replaced by the default one. The highlighter itself is not built here
    // but on first use.
    if (!factory_)
        factory_ = [] { return SyntaxHighlighter::create(); };
    installMemoryPressureHandler();
}

HighlightCacheService::~HighlightCacheService() = default;

// These names are part of the keys in stored blobs. Changing one means that lines already stored
// under the old name are no longer found.
QString HighlightCacheService::contextName(HighlightContext context)
{
    switch (context) {
    case HighlightContext::preview:
        return QStringLiteral("preview");
    case HighlightContext::grid:
        return QStringLiteral("grid2");
    }
    Q_UNREACHABLE();
    return {};
}

QString HighlightCacheService::lineKey(HighlightContext context, qint64 lineIndex)
{
    return contextName(context) + QLatin1Char('_') + QString::number(lineIndex);
}

int HighlightCacheService::lineCap() const
{
    const qint64 limit = AppSettings::shared().historyLimit();
    // The limit is clamped before it is multiplied, so the product fits an int and a negative
    // limit counts as 0. A limit of 50 gives 1000 and is raised to 2000; a limit of 500 gives
    // 10000.
    const qint64 cap =
        std::max(minimumLineCap, std::clamp<qint64>(limit, 0, INT_MAX / linesPerHistoryItem) * linesPerHistoryItem);
    return static_cast<int>(cap);
}

// Builds the highlighter on demand and reports each use to the quiet-time release, whose callback
// drops it. A reference from here should therefore not be kept for later; the next call builds a
// new one if needed.
SyntaxHighlighter& HighlightCacheService::highlighter()
{
    if (!highlighter_)
        highlighter_ = factory_();
    highlighterRelease_->noteUse();
    return *highlighter_;
}

void HighlightCacheService::releaseHighlighter()
{
    highlighter_.reset();
}

std::optional<QString> HighlightCacheService::knownLanguage(const std::optional<QString>& name, const QStringList& names)
{
    // A highlighter without grammars lists nothing; it is asked again next time.
    if (!names.isEmpty())
        languageNames_ = names;
    // A name that is not listed becomes no language at all, so the highlighter is never given one
    // it did not list.
    return name && names.contains(*name) ? name : std::nullopt;
}

// Answers with a finished future when there is no name, when the list is already held or when the
// highlighter answers at once. highlightLine relies on this to go on without a continuation.
QFuture<std::optional<QString>> HighlightCacheService::knownLanguage(const std::optional<QString>& name)
{
    if (!name || name->isEmpty())
        return QtFuture::makeReadyFuture(std::optional<QString>());
    if (languageNames_)
        return QtFuture::makeReadyFuture(knownLanguage(name, *languageNames_));
    QFuture<QStringList> names = highlighter().languageNames();
    // A finished future may hold no result, for example after a failure; that counts as an empty
    // list and is not remembered.
    if (names.isFinished())
        return QtFuture::makeReadyFuture(knownLanguage(name, names.resultCount() > 0 ? names.result() : QStringList()));
    return thenWhileAlive(names.onFailed([] { return QStringList(); }), this,
        [this, name](const QStringList& listed) { return knownLanguage(name, listed); });
}

QFuture<AttributedText> HighlightCacheService::highlightLine(
    const QString& content, const std::optional<QString>& language, bool isDark, const QString& theme)
{
    QFuture<std::optional<QString>> known = knownLanguage(language);
    if (known.isFinished())
        return highlightKnown(content, known.result(), isDark, theme);
    // The continuation returns a future itself, so unwrap() flattens the nested one.
    return known
        .then(this,
            [this, content, isDark, theme](
                const std::optional<QString>& name) { return highlightKnown(content, name, isDark, theme); })
        .unwrap();
}

QFuture<AttributedText> HighlightCacheService::highlightKnown(
    const QString& content, const std::optional<QString>& language, bool isDark, const QString& theme)
{
    // A failed highlight, reported or thrown, gives the plain line.
    auto highlighted = highlighter().highlight(content, language, colorSetFor(theme, isDark)).onFailed([] {
        return std::optional<HighlightResult>();
    });
    return thenWhileAlive(highlighted, this, [content](const std::optional<HighlightResult>& result) {
        return result ? result->text : AttributedText::plain(content);
    });
}

// A hit does not renew the line's age: eviction follows the order of storing, not of use.
std::optional<AttributedText> HighlightCacheService::memoryLine(const CacheKey& key) const
{
    const auto found = memoryCache_.constFind(key);
    if (found == memoryCache_.constEnd())
        return std::nullopt;
    return *found;
}

// Storing a key again gives it a new generation and leaves its old pair in the queue. If a key is
// stored as 1 and then as 3, the pair with 1 is stale and must not evict the line when it reaches
// the front.
void HighlightCacheService::storeInMemory(const CacheKey& key, const AttributedText& line)
{
    const qint64 generation = ++nextGeneration_;
    cacheGeneration_.insert(key, generation);
    memoryCache_.insert(key, line);
    cacheOrder_.push_back(OrderEntry{key, generation});
    const int cap = lineCap();
    // Dropping a stale pair removes no line, so the loop watches the size of the map and ends
    // early only when the queue is empty.
    while (memoryCache_.size() > cap && dropFrontOfOrder()) { }
    // Stale pairs only leave from the front; when the live lines stay under
    // the cap they would pile up, so they are swept once they outnumber it.
    if (static_cast<qsizetype>(cacheOrder_.size()) > 2 * qsizetype(cap))
        sweepStaleOrder();
}

// Returns whether a pair was taken from the queue, not whether a line was evicted. The line goes
// only if the pair carries the key's current generation.
bool HighlightCacheService::dropFrontOfOrder()
{
    if (cacheOrder_.empty())
        return false;
    // Moved out first, because pop_front destroys the element that front() refers to.
    const OrderEntry front = std::move(cacheOrder_.front());
    cacheOrder_.pop_front();
    const auto current = cacheGeneration_.constFind(front.key);
    if (current != cacheGeneration_.constEnd() && *current == front.generation) {
        cacheGeneration_.erase(current);
        memoryCache_.remove(front.key);
    }
    return true;
}

void HighlightCacheService::sweepStaleOrder()
{
    std::erase_if(cacheOrder_, [this](const OrderEntry& entry) {
        const auto current = cacheGeneration_.constFind(entry.key);
        return current == cacheGeneration_.constEnd() || *current != entry.generation;
    });
}

void HighlightCacheService::evictMemoryCache()
{
    // Rounds down: with 5 lines the target is 2, so the 3 oldest go, and a single line is evicted
    // too.
    const qsizetype target = memoryCache_.size() / 2;
    while (memoryCache_.size() > target && dropFrontOfOrder()) { }
}

void HighlightCacheService::installMemoryPressureHandler()
{
    // Queued, so eviction runs between other main-thread work.
    connect(&MemoryPressure::shared(), &MemoryPressure::pressure, this, &HighlightCacheService::evictMemoryCache,
        Qt::QueuedConnection);
}

// Clears only the memory level. Held blobs and the items' own data stay, so a line can still come
// back through persistedLine.
void HighlightCacheService::resetMemoryCache()
{
    memoryCache_.clear();
    cacheOrder_.clear();
    cacheGeneration_.clear();
}

// Forgets everything held for one item but leaves its pairs in the queue. With their generation
// gone they count as stale and are dropped or swept later.
void HighlightCacheService::removeEntries(const QUuid& itemId)
{
    for (auto key = memoryCache_.begin(); key != memoryCache_.end();) {
        if (key.key().itemId == itemId) {
            // The generation is removed first, since key.key() belongs to the entry that erase
            // destroys.
            cacheGeneration_.remove(key.key());
            key = memoryCache_.erase(key);
        } else {
            ++key;
        }
    }
    decodedBlobs_.remove(itemId);
    decodedBlobOrder_.removeAll(itemId);
    // A write already queued still runs, but it finds no held blob and does nothing unless lines
    // were stored again in the meantime.
    pendingWrites_.remove(itemId);
}

// The returned future finishes once all lines are done, and at once for a missing or dead item.
// The run is shared by the continuations and holds the item strongly, so the item outlives the
// work.
QFuture<void> HighlightCacheService::prewarm(const QStringList& lines, const std::shared_ptr<ClipboardItem>& item,
    const std::optional<QString>& language, bool isDark, const QString& theme, HighlightContext context)
{
    if (!item || !item->isLive())
        return QtFuture::makeReadyFuture();
    auto run = std::make_shared<PrewarmRun>();
    run->lines = lines;
    run->item = item;
    run->language = language;
    run->isDark = isDark;
    run->theme = theme;
    run->context = context;
    run->promise.start();
    QFuture<void> done = run->promise.future();
    prewarmLine(run);
    return done;
}

// Lines are highlighted one after the other; each is in memory as soon as it is done.
void HighlightCacheService::prewarmLine(const std::shared_ptr<PrewarmRun>& run)
{
    if (run->next == run->lines.size()) {
        if (run->item->isLive()) {
            // Read now, not at the start: lines the rows stored meanwhile stay.
            DecodedBlob blob = loadDecodedBlob(*run->item, run->theme, run->isDark);
            // Where both hold the same key, the run's line replaces the stored one.
            blob.lines.insert(run->highlighted);
            storeDecodedBlob(blob.theme, blob.isDark, std::move(blob.lines), run->item->id());
            schedulePersist(run->item);
        }
        run->promise.finish();
        return;
    }
    const qint64 index = run->next;
    highlightLine(run->lines[index], run->language, run->isDark, run->theme)
        .then(this, [this, run, index](const AttributedText& line) {
            storeInMemory(CacheKey{run->item->id(), index, run->isDark, run->theme, run->context}, line);
            // A line that cannot be archived stays in memory only and is left out of the blob.
            if (const auto archive = HighlightLineArchive::encode(line))
                run->highlighted.insert(lineKey(run->context, index), *archive);
            // Advanced only after the line is stored; the call below then starts the next line or,
            // after the last one, finishes the run.
            ++run->next;
            prewarmLine(run);
        });
}

QFuture<AttributedText> HighlightCacheService::highlightedLines(const QString& content,
    const std::shared_ptr<ClipboardItem>& item, qint64 lineIndex, const std::optional<QString>& language, bool isDark,
    const QString& theme, HighlightContext context)
{
    // The item is dereferenced right away here, so unlike in prewarm it must not be null.
    const CacheKey key{item->id(), lineIndex, isDark, theme, context};
    if (const auto held = memoryLine(key))
        return QtFuture::makeReadyFuture(*held);
    if (const auto stored = persistedLine(*item, lineIndex, isDark, theme, context)) {
        // Copied into memory so that the next request for this line needs neither the blob nor the
        // archive decoder.
        storeInMemory(key, *stored);
        return QtFuture::makeReadyFuture(*stored);
    }
    return highlightLine(content, language, isDark, theme).then(this, [this, key, item](const AttributedText& line) {
        storeInMemory(key, line);
        // Checked now because the item may have been removed while the highlighter was working.
        // The line is still cached in memory and returned.
        if (item->isLive())
            persistLine(item, key, line);
        return line;
    });
}
