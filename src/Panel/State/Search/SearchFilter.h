#pragma once

#include "Panel/State/Items/ClipboardItemList.h"

#include <QString>
#include <QStringList>

// The panel's search: the words of the search text and the items whose search
// text holds every one of them.
namespace SearchFilter {

// The search text lower-cased and in normalisation form C, split at every run
// of white space; empty pieces dropped.
QStringList searchTokens(const QString& searchText);

// Whether the search text contains every token as a substring; both are
// lower-case and composed already. Tests the tokens in order and stops at
// the first one missing.
bool containsAllTokens(const QString& text, const QStringList& tokens);

// Whether every item matching tokens also matches earlier: each earlier
// token is a substring of one of the new tokens (the user typed on, or added
// a word).
bool narrows(const QStringList& tokens, const QStringList& earlier);

// The items, in their order, whose search text contains every token as a
// substring. An entry that stands for a pinned item never matches: only the
// pinned item itself can. A text without tokens returns the items unchanged.
ClipboardItemList filteredItems(const ClipboardItemList& items, const QString& searchText);

} // namespace SearchFilter
