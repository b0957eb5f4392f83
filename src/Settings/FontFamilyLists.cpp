#include "Settings/FontFamilyLists.h"

#include <QFontDatabase>
#include <QSet>

FontFamilyLists FontFamilyLists::split(const QStringList& families, const std::function<Traits(const QString&)>& traitsOf)
{
    FontFamilyLists lists;
    QSet<QString> seen;
    for (const QString& listed : families) {
        // The font database names a family once per foundry ("Nimbus Mono PS [urw]"):
        // the menu offers the family once, under its own name.
        const QString family = listed.section(QStringLiteral(" ["), 0, 0);
        if (family.startsWith(u'.') || seen.contains(family))
            continue;
        seen.insert(family);
        const Traits traits = traitsOf(family);
        // A family without Latin letters (a colour emoji or symbol font)
        // cannot show code at all.
        if (!traits.writesLatin)
            continue;
        (traits.fixedPitch ? lists.monospaced : lists.other).append(family);
    }
    return lists;
}

FontFamilyLists FontFamilyLists::load()
{
    return split(QFontDatabase::families(), [](const QString& family) {
        return Traits{
            QFontDatabase::isFixedPitch(family), QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin)};
    });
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
