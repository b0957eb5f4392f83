#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The Appearance tab's "Code font" choices: the installed families split
// into fixed-pitch and other ones, and the menu built from them.
struct FontFamilyLists {
    QStringList monospaced;
    QStringList other;

    // One entry of the "Code font" menu: a family (empty: the system
    // monospaced font) or a section heading.
    struct Option {
        enum class Kind { entry, heading };
        Kind kind = Kind::entry;
        QString title;
        QString family;
        friend bool operator==(const Option&, const Option&) = default;
    };

    struct Traits {
        bool fixedPitch = false;
        bool writesLatin = true;
    };
    // families in the font database's order, each once without its foundry
    // suffix; hidden ones (a leading ".") and those without Latin letters
    // left out; neither list is sorted.
    static FontFamilyLists split(const QStringList& families, const std::function<Traits(const QString&)>& traitsOf);
    // The installed families of this system.
    static FontFamilyLists load();

    // "System monospaced", the "Monospaced" and "Other fonts" sections (both
    // always present), and the stored family marked " (not installed)" when
    // it is in neither list.
    QList<Option> codeFontOptions(const QString& storedFamily) const;
};
