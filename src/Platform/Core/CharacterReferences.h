#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <utility>

// HTML character references, as this program reads them in page titles and
// in the highlighter's markup: numeric ones ("&#65;", "&#x41;"; the x in
// lower case) naming a valid character, and a fixed table of named ones
// (lower case, with their semicolon).
namespace CharacterReferences {

struct Named {
    QLatin1StringView entity;
    char16_t character;
};

// The named references, in table order.
std::span<const Named> named();

// The character of a whole numeric reference ("&#…;"); nothing when the
// text is none or names no valid character (a surrogate, beyond Unicode).
std::optional<QString> numeric(QStringView reference);

// The reference (named or numeric) that starts at position: its character
// and its length; nothing when none does.
std::optional<std::pair<QString, qsizetype>> at(QStringView text, qsizetype position);

} // namespace CharacterReferences
