#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ClipboardItem;

// The entries of an item's context menu, in order, as plain values: the
// colour's paste-as formats and "Customize Formats", "Paste SVG code" for an
// SVG picture, Pin or Unpin, Add or Edit Label on a pinned item, Delete.
struct ItemMenuEntry {
    enum class Action { pasteFormat, customizeFormats, pasteSvgCode, togglePin, editLabel, remove, separator };

    Action action = Action::separator;
    QString title;
    QString symbol;
    QString keyEquivalent; // with Ctrl
    QString text; // what a paste-as entry pastes

    friend bool operator==(const ItemMenuEntry&, const ItemMenuEntry&) = default;
};

namespace ItemMenuEntries {

struct Inputs {
    bool rowIsPinned = false;
    QStringList orderedColorFormats;
    QSet<QString> disabledColorFormats;
    // The bounded look at the item's file found SVG markup.
    bool isSvgFile = false;
    // Rows add or edit a pinned item's label; tiles have no label entry.
    bool offersLabel = true;
};

QList<ItemMenuEntry> contextMenu(const ClipboardItem& item, const Inputs& inputs);
// The pinned row's action button: Unpin, separator, Delete.
QList<ItemMenuEntry> actionMenu();

} // namespace ItemMenuEntries
