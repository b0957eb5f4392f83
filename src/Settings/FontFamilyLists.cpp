#include "Settings/FontFamilyLists.h"

#include <QFontDatabase>

FontFamilyLists FontFamilyLists::split(const QStringList& families, const std::function<bool(const QString&)>& isFixedPitch)
{
    FontFamilyLists lists;
    for (const QString& family : families) {
        if (family.startsWith(u'.'))
            continue;
        (isFixedPitch(family) ? lists.monospaced : lists.other).append(family);
    }
    return lists;
}

FontFamilyLists FontFamilyLists::load()
{
    return split(QFontDatabase::families(), [](const QString& family) { return QFontDatabase::isFixedPitch(family); });
}

QList<FontFamilyLists::Option> FontFamilyLists::codeFontOptions(const QString& storedFamily) const
{
    using Kind = Option::Kind;
    QList<Option> options{{Kind::entry, QStringLiteral("System monospaced"), QString()}};
    options.append({Kind::heading, QStringLiteral("Monospaced"), QString()});
    for (const QString& family : monospaced)
        options.append({Kind::entry, family, family});
    options.append({Kind::heading, QStringLiteral("Other fonts"), QString()});
    for (const QString& family : other)
        options.append({Kind::entry, family, family});
    if (!storedFamily.isEmpty() && !monospaced.contains(storedFamily) && !other.contains(storedFamily))
        options.append({Kind::entry, storedFamily + QStringLiteral(" (not installed)"), storedFamily});
    return options;
}
