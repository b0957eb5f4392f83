/*
 * Serves a line's highlighting from memory or from the item's stored lines, and otherwise requests
 * it and signals when it arrives. setLine compares the new key with the last one and calls refresh
 * only on a difference, while displayText may be called at any time.
 */
#include "Panel/Rows/CachedCodeLine.h"

#include "Model/ClipboardItem.h"
#include "Recognition/Highlight/HighlightCacheService.h"

CachedCodeLine::CachedCodeLine(HighlightCacheService& service, QObject* parent)
    : QObject(parent)
    , service_(service)
{
}

void CachedCodeLine::setLine(Line line)
{
    line_ = std::move(line);
    std::optional<TaskKey> key = taskKey();
    // Two lines without an item have equal, empty keys, so nothing is requested for them.
    if (key == runningKey_)
        return;
    runningKey_ = std::move(key);
    refresh();
}

std::optional<CachedCodeLine::TaskKey> CachedCodeLine::taskKey() const
{
    if (!line_.item)
        return std::nullopt;
    return TaskKey{line_.item->id(), line_.context, line_.lineIndex, line_.isDark, line_.theme, line_.content};
}

std::optional<AttributedText> CachedCodeLine::cachedLine() const
{
    if (!line_.item)
        return std::nullopt;
    const HighlightCacheService::CacheKey key{line_.item->id(), line_.lineIndex, line_.isDark, line_.theme, line_.context};
    if (auto memory = service_.memoryLine(key))
        return memory;
    auto persisted = service_.persistedLine(*line_.item, line_.lineIndex, line_.isDark, line_.theme, line_.context);
    // Kept in memory so that the next lookup need not read the stored lines again.
    if (persisted)
        service_.storeInMemory(key, *persisted);
    return persisted;
}

AttributedText CachedCodeLine::displayText() const
{
    if (auto cached = cachedLine())
        return *cached;
    // Colours made for other text are passed over. After a change of theme alone the old colours
    // stay until the answer comes.
    if (attributedText_ && highlightedContent_ == line_.content)
        return *attributedText_;
    return AttributedText::plain(line_.content);
}

void CachedCodeLine::refresh()
{
    if (!line_.item)
        return;
    if (auto cached = cachedLine()) {
        attributedText_ = cached;
        highlightedContent_ = line_.content;
        return;
    }
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // An empty line counts as blank too; neither has anything to colour.
    if (std::all_of(line_.content.cbegin(), line_.content.cend(), isBlank))
        return;
    const QString content = line_.content;
    service_.highlightedLines(content, line_.item, line_.lineIndex, line_.language, line_.isDark, line_.theme, line_.context)
        .then(this, [this, content, key = runningKey_](const AttributedText& text) {
            // A late answer for a line this one no longer shows (another
            // text, or the same text of another item) is dropped.
            if (key != runningKey_)
                return;
            attributedText_ = text;
            highlightedContent_ = content;
            emit changed();
        });
}
