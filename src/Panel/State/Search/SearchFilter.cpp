/*
 * Cuts the search text into folded words and keeps the items whose searchable text contains them
 * all. Matching is an exact substring test, so it relies on both sides being folded alike.
 */
#include "Panel/State/Search/SearchFilter.h"

#include "Model/ClipboardItem.h"

#include <algorithm>

namespace SearchFilter {

QStringList searchTokens(const QString& searchText)
{
    const QString folded = searchText.toLower().normalized(QString::NormalizationForm_C);
    QStringList tokens;
    qsizetype start = -1;
    // The loop runs one step past the end to close the last word: in "ab cd", i = 5 ends "cd".
    // Testing for the end first keeps at(i) in range.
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

bool containsAllTokens(const QString& text, const QStringList& tokens)
{
    // Both sides are lower-case and composed already: a plain substring
    // test, no case folding per keystroke.
    return std::all_of(
        tokens.begin(), tokens.end(), [&text](const QString& token) { return text.contains(token, Qt::CaseSensitive); });
}

bool narrows(const QStringList& tokens, const QStringList& earlier)
{
    // Going from "fo" to "foo ba" narrows, since "foo" contains "fo"; the reverse does not. An
    // empty earlier list is narrowed by anything.
    return std::all_of(earlier.begin(), earlier.end(), [&tokens](const QString& old) {
        return std::any_of(
            tokens.begin(), tokens.end(), [&old](const QString& token) { return token.contains(old, Qt::CaseSensitive); });
    });
}

ClipboardItemList filteredItems(const ClipboardItemList& items, const QString& searchText)
{
    if (searchText.isEmpty())
        return items;
    const QStringList tokens = searchTokens(searchText);
    // Text of nothing but white space gets past the first check and ends here.
    if (tokens.isEmpty())
        return items;
    ClipboardItemList result;
    for (const std::shared_ptr<ClipboardItem>& item : items) {
        if (!item->pinnedReference() && containsAllTokens(item->searchableText(), tokens))
            result.push_back(item);
    }
    return result;
}

} // namespace SearchFilter
