/*
 * Queues the highlighting of stored code items and hands their opening lines to a callback. The
 * walk over the store only schedules ids; each one is looked up again when its turn comes, so an
 * item deleted meanwhile is skipped.
 */
#include "Capture/CodePreviewPrewarmer.h"

#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"
#include "Recognition/Code/TextLength.h"
#include "Recognition/Highlight/HighlightCacheService.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

CodePreviewPrewarmer::CodePreviewPrewarmer(ModelContext& context, Prewarm prewarm, QObject* parent)
    : QObject(parent)
    , context_(context)
    , prewarm_(std::move(prewarm))
{
}

QStringList CodePreviewPrewarmer::previewLines(const QString& text)
{
    static const QRegularExpression newline(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    static const QRegularExpression leadingSpace(QStringLiteral("\\A\\s+"));
    QStringList lines = text.left(textLimit).split(newline);
    if (lines.size() > lineCount)
        lines.resize(lineCount);
    for (QString& line : lines) {
        // The limit counts the indentation, which goes only afterwards: with 100 leading spaces,
        // at most 400 characters of a longer line remain.
        line = TextLength::leftCharacters(line, lineLimit);
        line.remove(leadingSpace);
    }
    return lines;
}

void CodePreviewPrewarmer::schedule(qint64 id)
{
    QPointer<CodePreviewPrewarmer> self(this);
    // The zero timer fires once control is back in the event loop, so a long walk does not run its
    // callbacks while it is still going through the items.
    QTimer::singleShot(0, this, [self, id] {
        if (self)
            self->prewarmCodePreview(id);
    });
}

void CodePreviewPrewarmer::prewarmCodePreview(qint64 id)
{
    const auto item = context_.model<ClipboardItem>(id);
    if (!prewarm_ || !item || !item->isLive() || !item->textContent())
        return;
    const auto language = item->codeLanguage() ? std::optional(item->codeLanguage()->toLower()) : std::nullopt;
    prewarm_(previewLines(*item->textContent()), item, language, AppSettings::shared().codeTheme());
}

void CodePreviewPrewarmer::prewarmAllCodePreviews(bool force)
{
    FetchDescriptor descriptor;
    descriptor.predicate = Predicate::equal(ClipboardItem::Key::itemType, QStringLiteral("code"));
    descriptor.sortBy = {{ClipboardItem::Key::timestamp, false}};
    const auto items = context_.fetch<ClipboardItem>(descriptor);
    if (!items)
        return;
    int scheduled = 0;
    for (const auto& item : *items) {
        if (!force && HighlightCacheService::blobHoldsContext(*item, HighlightContext::preview))
            continue;
        if (const auto id = item->persistentIdentifier())
            schedule(*id);
        // Counted before comparing: 200 > 200 is false, 201 > 200 ends the walk. An item without
        // an identifier counts too, and a forced walk has no cap.
        if (++scheduled > schedulingCap && !force)
            break;
    }
}
