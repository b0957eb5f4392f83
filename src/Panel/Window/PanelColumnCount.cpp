/*
 * Asks the store which kinds of item are present and turns the answers into a column count.
 */
#include "Panel/Window/PanelColumnCount.h"

#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"

#include <QStringList>

int initialColumnCount(ModelContext& context, long long historyLimit, bool detectCode)
{
    int columns = 0;
    if (context.count<ClipboardItem>().value_or(0) > 0 && historyLimit > 0)
        ++columns;
    for (const char* kind : {"text", "code", "link", "file", "media", "color"}) {
        const QString name = QString::fromLatin1(kind);
        if (name == QStringLiteral("code") && !detectCode)
            continue;
        FetchDescriptor descriptor;
        descriptor.predicate = Predicate::equal(ClipboardItem::Key::itemType, name);
        // One match is enough, since only presence matters.
        descriptor.limit = 1;
        if (context.count<ClipboardItem>(descriptor).value_or(0) > 0)
            ++columns;
    }
    // Text and links with a positive limit give 1 + 2 = 3, while an empty store gives 0, raised to
    // 1.
    return columns > 0 ? columns : 1;
}
