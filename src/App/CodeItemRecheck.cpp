/*
 * Fetches the stored items filed as code, asks the given callback about each one's text, and
 * rewrites the type and language fields of those it accepts.
 */
#include "App/CodeItemRecheck.h"

#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"

int recheckCodeItems(ModelContext& context, const std::function<bool(const QString&)>& textIsOnlyLinks)
{
    FetchDescriptor descriptor;
    descriptor.predicate = Predicate::equal(ClipboardItem::Key::itemType, QStringLiteral("code"));
    const auto items = context.fetch<ClipboardItem>(descriptor);
    if (!items)
        return 0;
    int refiled = 0;
    for (const auto& item : *items) {
        const auto text = item->textContent();
        // An item without text stays as code, and the callback is not asked about it.
        if (!text || !textIsOnlyLinks(*text))
            continue;
        item->setItemType(QStringLiteral("text"));
        item->setCodeLanguage(std::nullopt);
        item->setCodeAsText(false);
        item->setGuesslangLanguage(std::nullopt);
        ++refiled;
    }
    if (refiled > 0)
        context.save();
    return refiled;
}
