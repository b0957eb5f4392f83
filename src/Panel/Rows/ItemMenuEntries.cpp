/*
 * Builds an item's menus as lists of plain values, top to bottom, with no menu widget involved.
 * The context menu is put together group by group: a group that hangs on the item's type brings
 * its own closing separator, so leaving it out leaves no stray line, while the pin group and
 * Delete are there for every item.
 */
#include "Panel/Rows/ItemMenuEntries.h"

#include "Model/ClipboardItem.h"
#include "Recognition/Color/ColorFormatter.h"

namespace {

ItemMenuEntry separator()
{
    // An empty entry is a separator because Action::separator is the field's default; another
    // default would turn these lines into commands.
    return {};
}

ItemMenuEntry entry(ItemMenuEntry::Action action, const QString& title, const QString& symbol)
{
    return {action, title, symbol, {}, {}};
}

} // namespace

namespace ItemMenuEntries {

QList<ItemMenuEntry> contextMenu(const ClipboardItem& item, const Inputs& inputs)
{
    using Action = ItemMenuEntry::Action;
    QList<ItemMenuEntry> entries;
    const auto hex = item.colorHex();
    // A colour item without a hex value gets neither formats nor Customize Formats.
    if (item.type() == ClipboardItemType::color && hex) {
        for (const auto& format :
            ColorFormatter::formatMenuItems(*hex, inputs.orderedColorFormats, inputs.disabledColorFormats))
            entries.append({Action::pasteFormat, format.title, {}, format.keyEquivalent, format.text});
        entries.append(separator());
        entries.append(entry(Action::customizeFormats, QStringLiteral("Customize Formats"), QStringLiteral("gearshape")));
        entries.append(separator());
    }
    if (item.type() == ClipboardItemType::media && inputs.isSvgFile) {
        entries.append(entry(Action::pasteSvgCode, QStringLiteral("Paste SVG code"),
            QStringLiteral("chevron.left.forwardslash.chevron.right")));
        entries.append(separator());
    }
    // Pin and Unpin share one action and differ only in title and symbol, so the action alone does
    // not tell the direction.
    entries.append(inputs.rowIsPinned ? entry(Action::togglePin, QStringLiteral("Unpin"), QStringLiteral("pin.slash"))
                                      : entry(Action::togglePin, QStringLiteral("Pin"), QStringLiteral("pin")));
    if (inputs.rowIsPinned && inputs.offersLabel)
        entries.append(entry(Action::editLabel,
            item.pinnedLabel() ? QStringLiteral("Edit Label") : QStringLiteral("Add Label"), QStringLiteral("tag")));
    entries.append(separator());
    entries.append(entry(Action::remove, QStringLiteral("Delete"), QStringLiteral("trash")));
    return entries;
}

QList<ItemMenuEntry> actionMenu()
{
    using Action = ItemMenuEntry::Action;
    return {entry(Action::togglePin, QStringLiteral("Unpin"), QStringLiteral("pin.slash")), separator(),
        entry(Action::remove, QStringLiteral("Delete"), QStringLiteral("trash"))};
}

} // namespace ItemMenuEntries
