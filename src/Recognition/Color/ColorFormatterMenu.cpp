// The paste-as entries of a colour's context menu.
#include "Recognition/Color/ColorFormatter.h"

namespace {
// Ctrl with "1" ... "9", "0" and "-" for the first eleven entries.
QString keyEquivalent(qsizetype index)
{
    // The index counts from 0, so 0 gives "1" and 8 gives "9".
    if (index < 9)
        return QString::number(index + 1);
    if (index == 9)
        return QStringLiteral("0");
    if (index == 10)
        return QStringLiteral("-");
    return QString();
}
} // namespace

// Keeps the caller's order and skips names that are unknown or disabled. A hex text that format
// cannot read leaves the list empty.
QList<ColorFormatter::MenuItem> ColorFormatter::formatMenuItems(
    const QString& hex, const QStringList& orderedFormats, const QSet<QString>& disabledFormats)
{
    QList<MenuItem> items;
    for (const QString& name : orderedFormats) {
        const std::optional<Format> kind = formatFromRawValue(name);
        if (!kind || disabledFormats.contains(name))
            continue;
        const std::optional<QString> text = format(hex, *kind);
        if (!text)
            continue;
        const QString title = displayName(*kind) + QStringLiteral("  \u2014  ") + *text;
        // The size before appending is the new entry's index, so keys follow the entries shown: if
        // the first name is disabled, the second gets "1".
        items.append({title, *text, keyEquivalent(items.size())});
    }
    return items;
}
