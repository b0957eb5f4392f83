/*
 * Turns a text that is a colour notation as a whole into "#" with upper-case digits and the
 * notation's name. The entry trims the text and hands it to a fixed table of recognisers until one
 * answers; the hexadecimal ones are defined below. Whatever order the source uses, their digits
 * leave as red, green, blue and then alpha, if there is one. Bare digits have their own entry
 * outside the table, so a caller must ask for them separately.
 */
#include "Recognition/Color/ColorFormatter.h"

#include "Recognition/Color/ColorPattern.h"

#include <algorithm>
#include <array>

namespace {
using Recogniser = std::optional<ColorMatch> (*)(const QString&);

// The fixed order of the entry; the first recogniser that matches decides.
constexpr std::array<Recogniser, 25> recognisers{
    &ColorFormatter::parseHex,
    &ColorFormatter::parseHexLiteral,
    [](const QString& text) { return ColorFormatter::parseRGB(text, ColorFormatter::Separator::comma); },
    [](const QString& text) { return ColorFormatter::parseRGB(text, ColorFormatter::Separator::space); },
    [](const QString& text) { return ColorFormatter::parseHSL(text, ColorFormatter::Separator::comma); },
    [](const QString& text) { return ColorFormatter::parseHSL(text, ColorFormatter::Separator::space); },
    &ColorFormatter::parseHSB,
    &ColorFormatter::parseHWB,
    &ColorFormatter::parseCMYK,
    &ColorFormatter::parseDeviceCMYK,
    &ColorFormatter::parseLab,
    &ColorFormatter::parseLCH,
    &ColorFormatter::parseOKLab,
    &ColorFormatter::parseOKLCH,
    &ColorFormatter::parseColorFunction,
    &ColorFormatter::parseSwiftUIRGB,
    &ColorFormatter::parseSwiftUIHSB,
    &ColorFormatter::parseSwiftUIWhite,
    &ColorFormatter::parseUIColorRGB,
    &ColorFormatter::parseUIColorWhite,
    &ColorFormatter::parseUIColorHSB,
    &ColorFormatter::parseFlutterARGB,
    &ColorFormatter::parseFlutterRGBO,
    &ColorFormatter::parseThreeHex,
    &ColorFormatter::parseThreeRGB,
};

bool isHexDigits(QStringView text)
{
    // The empty check is needed because all_of is true for an empty range. Only ASCII is accepted,
    // so digits of other scripts fail.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

// English words spelt only with hexadecimal letters, which a design tool's
// plain text is more likely to be than a colour.
bool isHexWord(const QString& lowerCase)
{
    // All entries have six letters, so an eight-digit text is never refused as a word. The lookup
    // is exact, hence the lower-case argument.
    static const QSet<QString> words{
        QStringLiteral("accede"),
        QStringLiteral("beaded"),
        QStringLiteral("bedded"),
        QStringLiteral("beefed"),
        QStringLiteral("cabbed"),
        QStringLiteral("dabbed"),
        QStringLiteral("decade"),
        QStringLiteral("deface"),
        QStringLiteral("efface"),
        QStringLiteral("facade"),
        QStringLiteral("faffed"),
        QStringLiteral("deeded"),
    };
    return words.contains(lowerCase);
}

// Does not check its input: callers pass six or eight digits already known to be hexadecimal.
ColorMatch hexMatch(const QString& digits)
{
    return {QLatin1Char('#') + digits.toUpper(), QStringLiteral("hex")};
}
} // namespace

std::optional<ColorMatch> ColorFormatter::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (Recogniser recognise : recognisers) {
        if (std::optional<ColorMatch> match = recognise(trimmed))
            return match;
    }
    return std::nullopt;
}

std::optional<ColorMatch> ColorFormatter::parseBareHex(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The short forms of three and four digits are not taken without a "#".
    if (trimmed.size() != 6 && trimmed.size() != 8)
        return std::nullopt;
    if (!isHexDigits(trimmed) || isHexWord(trimmed.toLower()))
        return std::nullopt;
    return hexMatch(trimmed);
}

std::optional<ColorMatch> ColorFormatter::parseHex(const QString& text)
{
    const bool hasHash = text.startsWith(u'#');
    QStringView digits = text;
    // Removes one semicolon at most: "#fff;;" leaves "fff;", which then fails the digit check.
    if (digits.endsWith(u';'))
        digits.chop(1);
    if (digits.startsWith(u'#'))
        digits = digits.mid(1);
    // Every character must be a hex digit; a line break before the ";" makes
    // the text no colour rather than part of the hex text.
    if (!hasHash || !isHexDigits(digits))
        return std::nullopt;
    switch (digits.size()) {
    case 3:
    case 4: {
        // Each digit is written twice: "#1af" becomes 11AAFF, and "#1af8" becomes 11AAFF88 with
        // the alpha still last.
        QString doubled;
        for (QChar c : digits)
            doubled += QString(2, c);
        return hexMatch(doubled);
    }
    case 6:
    case 8:
        return hexMatch(digits.toString());
    // Other lengths, such as five or seven digits, are no colour.
    default:
        return std::nullopt;
    }
}

std::optional<ColorMatch> ColorFormatter::parseHexLiteral(const QString& text)
{
    static const ColorPattern pattern(uR"(^(?:Color\s*\(\s*)?(0x[A-Fa-f0-9]{8})\s*\)?$)", ColorPattern::Case::insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    // AARRGGBB, alpha first, becomes RRGGBBAA.
    const QString argb = match->captured(1).mid(2).toUpper();
    // The pattern ignores case, so the prefix test must too; "color(0x...)" is also named compose.
    const QString notation = text.toLower().startsWith(u"color") ? QStringLiteral("compose") : QStringLiteral("hex-argb");
    // Color(0x80FF0000) gives 80FF0000 after the 0x is cut; moving the first two digits to the end
    // makes "#FF000080".
    return ColorMatch{QLatin1Char('#') + argb.mid(2) + argb.left(2), notation};
}

std::optional<ColorMatch> ColorFormatter::parseThreeHex(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^(?:new\s+)?THREE\.Color\s*\(\s*(0x[A-Fa-f0-9]{6})\s*\)$)", ColorPattern::Case::sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    // The pattern allows exactly six digits, already in red, green, blue order, so only the 0x is
    // cut: 0x00ff7f becomes "#00FF7F", without alpha.
    return ColorMatch{QLatin1Char('#') + match->captured(1).mid(2).toUpper(), QStringLiteral("three")};
}
