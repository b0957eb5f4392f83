// The highlight cache's second and third levels: the blob of lines kept in
// the item, the decoded blobs held in memory, and the deferred writes.
#include "Recognition/Highlight/HighlightCacheService.h"

#include "Model/ClipboardItem.h"
#include "Recognition/Highlight/HighlightBlobCodec.h"
#include "Recognition/Highlight/HighlightLineArchive.h"

#include <QMetaObject>

namespace {

// The trust rule: stored lines count only for the theme and dark flag they were made with.
bool blobIsTrusted(const ClipboardItem& item, const QString& theme, bool isDark)
{
    // Callers dereference the data after this check, so has_value() has to stay part of it.
    return item.highlightedLinesTheme() == theme && item.highlightedLinesIsDark() == isDark
        && item.highlightedLinesData().has_value();
}

} // namespace

// The held blob is preferred to the item's data because it may contain lines whose write is still
// pending. When neither fits the theme and dark flag, the result is an empty blob for them, so
// lines added to it replace those of another theme.
HighlightCacheService::DecodedBlob HighlightCacheService::loadDecodedBlob(
    const ClipboardItem& item, const QString& theme, bool isDark) const
{
    const auto held = decodedBlobs_.constFind(item.id());
    if (held != decodedBlobs_.constEnd() && held->theme == theme && held->isDark == isDark)
        return *held;
    DecodedBlob blob{theme, isDark, {}};
    if (blobIsTrusted(item, theme, isDark)) {
        if (auto lines = HighlightBlobCodec::decode(*item.highlightedLinesData()))
            blob.lines = std::move(*lines);
    }
    return blob;
}

void HighlightCacheService::storeDecodedBlob(
    const QString& theme, bool isDark, QHash<QString, QByteArray> lines, const QUuid& itemId)
{
    // This must be read before the insert. A blob that is replaced keeps its place in the order,
    // so age counts from the first store, not the latest.
    const bool isNew = !decodedBlobs_.contains(itemId);
    decodedBlobs_.insert(itemId, DecodedBlob{theme, isDark, std::move(lines)});
    if (isNew) {
        decodedBlobOrder_.append(itemId);
        trimDecodedBlobs();
    }
}

// Oldest first, but a blob whose write is pending stays until it is written.
void HighlightCacheService::trimDecodedBlobs()
{
    // position counts the pending blobs passed over at the front. If all of them are pending, it
    // reaches the size of the list and the loop ends with the limit still exceeded.
    qsizetype position = 0;
    while (decodedBlobOrder_.size() > std::max<qsizetype>(maxDecodedBlobs, position)) {
        const QUuid id = decodedBlobOrder_[position];
        if (pendingWrites_.contains(id)) {
            ++position;
            continue;
        }
        decodedBlobOrder_.removeAt(position);
        decodedBlobs_.remove(id);
    }
}

// Looks in the held blob first and decodes the item's data only when that does not fit. The
// decoded blob is then held, so the next line of the same item needs no JSON parsing. No result
// means the line has to be highlighted again.
std::optional<AttributedText> HighlightCacheService::persistedLine(
    const ClipboardItem& item, qint64 lineIndex, bool isDark, const QString& theme, HighlightContext context)
{
    if (!item.isLive())
        return std::nullopt;
    QHash<QString, QByteArray> lines;
    const auto held = decodedBlobs_.constFind(item.id());
    if (held != decodedBlobs_.constEnd() && held->theme == theme && held->isDark == isDark) {
        lines = held->lines;
    } else {
        if (!blobIsTrusted(item, theme, isDark))
            return std::nullopt;
        auto decoded = HighlightBlobCodec::decode(*item.highlightedLinesData());
        if (!decoded)
            return std::nullopt;
        // The copy shares its data with the decoded hash and stays valid when that is moved away
        // below.
        lines = *decoded;
        storeDecodedBlob(theme, isDark, std::move(*decoded), item.id());
    }
    const auto archive = lines.constFind(lineKey(context, lineIndex));
    if (archive == lines.constEnd())
        return std::nullopt;
    auto line = HighlightLineArchive::decode(*archive);
    if (!line || line->text().isEmpty())
        return std::nullopt;
    return line;
}

// Merges the line into the blob for its theme and dark flag, then queues the write. A line that
// cannot be archived leaves the blob untouched.
void HighlightCacheService::persistLine(
    const std::shared_ptr<ClipboardItem>& item, const CacheKey& key, const AttributedText& line)
{
    const auto archive = HighlightLineArchive::encode(line);
    if (!archive)
        return;
    DecodedBlob blob = loadDecodedBlob(*item, key.theme, key.isDark);
    blob.lines.insert(lineKey(key.context, key.lineIndex), *archive);
    storeDecodedBlob(blob.theme, blob.isDark, std::move(blob.lines), item->id());
    schedulePersist(item);
}

void HighlightCacheService::schedulePersist(const std::shared_ptr<ClipboardItem>& item)
{
    const QUuid id = item->id();
    // One queued write is enough: it reads the held blob when it runs, so lines added until then
    // go out with it.
    if (pendingWrites_.contains(id))
        return;
    pendingWrites_.insert(id);
    // A later turn of the event loop; the item is held weakly, the service
    // by the queued call's context.
    QMetaObject::invokeMethod(
        this,
        [this, id, weakItem = std::weak_ptr<ClipboardItem>(item)] {
            // Cleared before the write and even when the item is gone, so that a later line can
            // queue a new write.
            pendingWrites_.remove(id);
            const auto item = weakItem.lock();
            if (item && item->isLive())
                persistBlob(*item);
        },
        Qt::QueuedConnection);
}

void HighlightCacheService::persistBlob(ClipboardItem& item)
{
    const auto blob = decodedBlobs_.constFind(item.id());
    if (blob == decodedBlobs_.constEnd())
        return;
    // Theme and dark flag are written along with the lines, because blobIsTrusted compares them
    // before the data is used again.
    item.setHighlightedLinesData(HighlightBlobCodec::encode(blob->lines));
    item.setHighlightedLinesTheme(blob->theme);
    item.setHighlightedLinesIsDark(blob->isDark);
}

bool HighlightCacheService::blobHoldsContext(const ClipboardItem& item, HighlightContext context)
{
    const auto data = item.highlightedLinesData();
    if (!data)
        return false;
    const auto lines = HighlightBlobCodec::decode(*data);
    if (!lines)
        return false;
    // The separator is part of the prefix, so a context whose name merely begins with this one
    // does not match.
    const QString prefix = contextName(context) + QLatin1Char('_');
    return std::any_of(lines->keyBegin(), lines->keyEnd(), [&](const QString& key) { return key.startsWith(prefix); });
}
