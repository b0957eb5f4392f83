#pragma once

#include "Panel/State/Items/ClipboardItemList.h"

#include <QString>

#include <optional>
#include <vector>

// The column titles, in the one order the panel ever shows them.
namespace ColumnTitles {
inline const QString history = QStringLiteral("History");
inline const QString text = QStringLiteral("Text");
inline const QString code = QStringLiteral("Code");
inline const QString links = QStringLiteral("Links");
inline const QString files = QStringLiteral("Files");
inline const QString media = QStringLiteral("Media");
inline const QString colors = QStringLiteral("Colors");
} // namespace ColumnTitles

// One column: its title and its items in display order.
struct CategoryEntry {
    QString title;
    ClipboardItemList items;
    // Items by object identity.
    bool operator==(const CategoryEntry&) const = default;
};
using CategoryEntries = std::vector<CategoryEntry>;

// The columns the panel shows, replaced whole by every recompute.
// all: the columns of the unsearched list; display: the same titles with the
// items of the current search; visible: always display; tabs: the visible
// entries that hold items.
struct CategoryCache {
    CategoryEntries all;
    CategoryEntries display;
    CategoryEntries visible;
    CategoryEntries tabs;
    bool operator==(const CategoryCache&) const = default;
};

// The position of the first entry with this title.
std::optional<int> indexOfTitle(const CategoryEntries& entries, const QString& title);
