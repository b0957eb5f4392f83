/*
 * Recognises a character reference at a given place in a text. at() cuts out the candidate up to
 * its semicolon, compares it with the named table and then hands it to numeric(), which parses
 * decimal or hexadecimal digits.
 */
#include "Platform/Core/CharacterReferences.h"

namespace {

constexpr CharacterReferences::Named namedTable[] = {
    {QLatin1StringView("&amp;"), u'&'},
    {QLatin1StringView("&lt;"), u'<'},
    {QLatin1StringView("&gt;"), u'>'},
    {QLatin1StringView("&quot;"), u'"'},
    {QLatin1StringView("&apos;"), u'\''},
    {QLatin1StringView("&nbsp;"), u'\u00A0'},
    {QLatin1StringView("&ndash;"), u'\u2013'},
    {QLatin1StringView("&mdash;"), u'\u2014'},
    {QLatin1StringView("&lsquo;"), u'\u2018'},
    {QLatin1StringView("&rsquo;"), u'\u2019'},
    {QLatin1StringView("&ldquo;"), u'\u201C'},
    {QLatin1StringView("&rdquo;"), u'\u201D'},
    {QLatin1StringView("&hellip;"), u'\u2026'},
    {QLatin1StringView("&trade;"), u'\u2122'},
    {QLatin1StringView("&copy;"), u'\u00A9'},
    {QLatin1StringView("&reg;"), u'\u00AE'},
};

// The longest reference worth looking for: "&#x10FFFF;" and "&hellip;" fit.
constexpr qsizetype longestReference = 12;

// Checked by hand because toUInt alone is more lenient, for example about surrounding spaces.
bool allDigits(QStringView digits, bool hex)
{
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        const bool decimal = c >= u'0' && c <= u'9';
        const bool letter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!decimal && !(hex && letter))
            return false;
    }
    return true;
}

} // namespace

namespace CharacterReferences {

std::span<const Named> named()
{
    return namedTable;
}

std::optional<QString> numeric(QStringView reference)
{
    if (!reference.startsWith(u"&#") || !reference.endsWith(u';'))
        return std::nullopt;
    const bool hex = reference.startsWith(u"&#x");
    // "&#x41;" loses three characters in front and the semicolon, leaving "41", which is 65 in
    // base 16 and gives "A".
    const QStringView digits = reference.mid(hex ? 3 : 2).chopped(1);
    bool ok = false;
    const uint value = allDigits(digits, hex) ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
    // ok stays false when the digits were refused, and toUInt clears it when the number overflows.
    if (!ok || (value >= 0xD800 && value <= 0xDFFF) || value >= 0x110000)
        return std::nullopt;
    const char32_t codePoint = value;
    // A code point above 0xFFFF becomes a surrogate pair, so the string may hold two QChars.
    return QString::fromUcs4(&codePoint, 1);
}

std::optional<std::pair<QString, qsizetype>> at(QStringView text, qsizetype position)
{
    const QStringView rest = text.mid(position);
    if (!rest.startsWith(u'&'))
        return std::nullopt;
    // Searching only the first few characters keeps a lone ampersand in a long text cheap. The
    // semicolon counts towards the limit, so a number padded with many zeros is not recognised.
    const qsizetype end = rest.left(longestReference).indexOf(u';');
    if (end < 0)
        return std::nullopt;
    const QStringView reference = rest.left(end + 1);
    for (const Named& row : namedTable) {
        // The length is that of the reference in the source text, which tells the caller how far
        // to skip: 5 for "&amp;", though it yields one character.
        if (reference == row.entity)
            return std::pair{QString(QChar(row.character)), reference.size()};
    }
    if (const auto character = numeric(reference))
        return std::pair{*character, reference.size()};
    return std::nullopt;
}

} // namespace CharacterReferences
