#include "Panel/State/Search/SearchFilter.h"

#include "Model/ClipboardItem.h"

namespace SearchFilter {

QStringList searchTokens(const QString& searchText)
{
    const QString folded = searchText.toLower().normalized(QString::NormalizationForm_C);
    QStringList tokens;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool boundary = i == folded.size() || folded.at(i).isSpace();
        if (boundary && start >= 0) {
            tokens << folded.mid(start, i - start);
            start = -1;
        } else if (!boundary && start < 0) {
            start = i;
        }
    }
    return tokens;
}

ClipboardItemList filteredItems(const ClipboardItemList& items, const QString& searchText)
{
    if (searchText.isEmpty())
        return items;
    const QStringList tokens = searchTokens(searchText);
    if (tokens.isEmpty())
        return items;
    ClipboardItemList result;
    for (const std::shared_ptr<ClipboardItem>& item : items) {
        if (item->pinnedReference())
            continue;
        // Both sides are lower-case and composed already: a plain substring
        // test, no case folding per keystroke.
        const QString text = item->searchableText();
        bool matches = true;
        for (const QString& token : tokens) {
            if (!text.contains(token, Qt::CaseSensitive)) {
                matches = false;
                break;
            }
        }
        if (matches)
            result.push_back(item);
    }
    return result;
}

} // namespace SearchFilter
