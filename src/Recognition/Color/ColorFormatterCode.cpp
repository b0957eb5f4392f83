// The code initialisers of the colour formatter: SwiftUI Color, UIColor and
// NSColor, Flutter's Color.fromARGB and Color.fromRGBO, and THREE.Color with
// three fractions.
#include "Recognition/Color/ColorFormatter.h"

#include "Recognition/Color/ColorHexText.h"
#include "Recognition/Color/ColorModels.h"
#include "Recognition/Color/ColorNumbers.h"
#include "Recognition/Color/ColorPattern.h"

#include <array>
#include <charconv>
#include <string>

namespace {
// Recognises colour initialisers from app source code and turns each into a ColorMatch, which
// pairs hex text with a notation name. Each parser matches the whole text against one anchored,
// case-sensitive pattern, reads the captured groups as numbers, builds the colour digits and,
// where the notation has an alpha, adds a pair for it. Failure at a required step gives nullopt,
// so a caller can go on to another notation. The patterns are function statics, built on the first
// call and reused, and no call depends on an earlier one.
constexpr auto sensitive = ColorPattern::Case::sensitive;

// The notation name the NSColor initialisers record.
const char* const nsColorNotation = "nscolor";

// Reads three consecutive groups, starting at first, and gives all of them or nothing. The
// patterns capture [\d.]+, which also matches "1.2.3" or a lone ".", so whether the text is a
// number is decided here by parseNumber. No range is checked: a component of 1.5 is passed on as
// it is.
std::optional<std::array<double, 3>> fractions(const QRegularExpressionMatch& match, int first)
{
    std::array<double, 3> values{};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> value = ColorNumbers::parseNumber(match.capturedView(first + i));
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return values;
}

// White is a grey level, so the one fraction is used for all three channels.
QString grey(double white)
{
    return ColorHexText::fromFractions(white, white, white);
}

// SwiftUI's opacity is optional and forgiven: one that is no number is left
// out; one that is present is written even when opaque.
ColorMatch swiftUIMatch(QString hex, const QRegularExpressionMatch& match, int opacityGroup)
{
    // hasCaptured tells an omitted opacity from a written one. Color(white: 1) therefore keeps six
    // digits, while Color(white: 1, opacity: 1) gets eight.
    if (match.hasCaptured(opacityGroup)) {
        if (const std::optional<double> opacity = ColorNumbers::parseNumber(match.capturedView(opacityGroup)))
            hex += ColorHexText::pair(ColorHexText::byteOf(*opacity));
    }
    return {hex, QStringLiteral("swiftui")};
}

// UIKit's and AppKit's alpha is required and written only below 255.
std::optional<ColorMatch> uiColorMatch(
    QString hex, const QString& text, const QRegularExpressionMatch& match, int alphaGroup)
{
    // Unlike SwiftUI's opacity, an alpha that cannot be read discards the whole colour.
    const std::optional<double> alpha = ColorNumbers::parseNumber(match.capturedView(alphaGroup));
    if (!alpha)
        return std::nullopt;
    // The test below is made on the byte and not on the fraction, so an alpha slightly under 1
    // that converts to 255 counts as opaque and adds no digits.
    const int alphaByte = ColorHexText::byteOf(*alpha);
    if (alphaByte < 255)
        hex += ColorHexText::pair(alphaByte);
    // The callers' patterns have already limited the prefix to UI or NS, so whatever does not
    // start with UI is an NSColor.
    const QString notation = text.startsWith(u"UI") ? QStringLiteral("uicolor") : QString::fromLatin1(nsColorNotation);
    return ColorMatch{hex, notation};
}

// Accepts a whole decimal number from 0 to 255 and nothing else. "255" gives 255, while "256", an
// empty text or a run of digits too long for qint64 gives nullopt.
std::optional<int> decimalByte(QStringView text)
{
    // The bytes need a named string, because from_chars reads through raw pointers and ptr is
    // compared with the end of the same buffer afterwards.
    const std::string digits = text.toLatin1().toStdString();
    qint64 value = 0;
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first character it cannot use without reporting an error, so ptr
    // must also have reached the end.
    if (error != std::errc() || ptr != digits.data() + digits.size() || value < 0 || value > 255)
        return std::nullopt;
    return static_cast<int>(value);
}
} // namespace

// The optional colour space takes group 1 even when it is not written, so the components are
// groups 2 to 4 and the opacity is group 5. A trailing comma before the bracket is accepted.
std::optional<ColorMatch> ColorFormatter::parseSwiftUIRGB(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^Color\s*\(\s*(?:\.(sRGB|displayP3)\s*,\s*)?red:\s*([\d.]+)\s*,\s*green:\s*([\d.]+)\s*,\s*blue:\s*([\d.]+)(?:\s*,\s*opacity:\s*([\d.]+))?\s*,?\s*\)$)",
        sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    // The colour space is accepted and ignored: the components are taken as sRGB.
    const std::optional<std::array<double, 3>> rgb = fractions(*match, 2);
    if (!rgb)
        return std::nullopt;
    return swiftUIMatch(ColorHexText::fromFractions((*rgb)[0], (*rgb)[1], (*rgb)[2]), *match, 5);
}

// SwiftUI's hue is a fraction of a full turn, like the other two components, and goes to hsbToHex
// undivided: hue: 0.5 stands for 180 degrees.
std::optional<ColorMatch> ColorFormatter::parseSwiftUIHSB(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^Color\s*\(\s*hue:\s*([\d.]+)\s*,\s*saturation:\s*([\d.]+)\s*,\s*brightness:\s*([\d.]+)(?:\s*,\s*opacity:\s*([\d.]+))?\s*,?\s*\)$)",
        sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    const std::optional<std::array<double, 3>> hsb = fractions(*match, 1);
    if (!hsb)
        return std::nullopt;
    return swiftUIMatch(ColorModels::hsbToHex((*hsb)[0], (*hsb)[1], (*hsb)[2]), *match, 4);
}

// The single component is group 1 and the optional opacity group 2. The label "white:" keeps this
// form apart from the red and hue forms, so one text cannot match two of them.
std::optional<ColorMatch> ColorFormatter::parseSwiftUIWhite(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^Color\s*\(\s*white:\s*([\d.]+)(?:\s*,\s*opacity:\s*([\d.]+))?\s*,?\s*\)$)", sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    const std::optional<double> white = ColorNumbers::parseNumber(match->capturedView(1));
    if (!white)
        return std::nullopt;
    return swiftUIMatch(grey(*white), *match, 2);
}

// One pattern serves UIColor and NSColor. The prefix is not captured, which is why the text itself
// is handed to uiColorMatch to choose the notation name. The alpha is part of the pattern, so
// UIColor(red: 1, green: 0, blue: 0) is not recognised.
std::optional<ColorMatch> ColorFormatter::parseUIColorRGB(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^(?:UI|NS)Color\s*\(\s*red:\s*([\d.]+)\s*,\s*green:\s*([\d.]+)\s*,\s*blue:\s*([\d.]+)\s*,\s*alpha:\s*([\d.]+)\s*,?\s*\)$)",
        sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    const std::optional<std::array<double, 3>> rgb = fractions(*match, 1);
    if (!rgb)
        return std::nullopt;
    return uiColorMatch(ColorHexText::fromFractions((*rgb)[0], (*rgb)[1], (*rgb)[2]), text, *match, 4);
}

// Group 1 is the grey level and group 2 the required alpha. UIColor(white: 0.5, alpha: 1) gives
// three equal channels and no alpha digits.
std::optional<ColorMatch> ColorFormatter::parseUIColorWhite(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^(?:UI|NS)Color\s*\(\s*white:\s*([\d.]+)\s*,\s*alpha:\s*([\d.]+)\s*,?\s*\)$)", sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    const std::optional<double> white = ColorNumbers::parseNumber(match->capturedView(1));
    if (!white)
        return std::nullopt;
    return uiColorMatch(grey(*white), text, *match, 2);
}

// The hue is a fraction of a turn here too, so the three groups go to hsbToHex without scaling;
// the alpha is group 4.
std::optional<ColorMatch> ColorFormatter::parseUIColorHSB(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^(?:UI|NS)Color\s*\(\s*hue:\s*([\d.]+)\s*,\s*saturation:\s*([\d.]+)\s*,\s*brightness:\s*([\d.]+)\s*,\s*alpha:\s*([\d.]+)\s*,?\s*\)$)",
        sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    const std::optional<std::array<double, 3>> hsb = fractions(*match, 1);
    if (!hsb)
        return std::nullopt;
    return uiColorMatch(ColorModels::hsbToHex((*hsb)[0], (*hsb)[1], (*hsb)[2]), text, *match, 4);
}

// Reads one integer literal, hexadecimal after "0x" and decimal otherwise. "0xFF" gives 255,
// whereas "FF" without the prefix is read in base 10 and fails at its first letter. The result is
// not limited to a byte; the caller checks that.
std::optional<qint64> ColorFormatter::parseFlutterInteger(const QString& text)
{
    const QString lower = text.toLower();
    const bool isHex = lower.startsWith(u"0x");
    const std::string digits = (isHex ? lower.mid(2) : lower).toLatin1().toStdString();
    // A bare "0x" leaves no digits. Leaving here also keeps digits.front() below valid, since it
    // needs at least one character.
    if (digits.empty())
        return std::nullopt;
    qint64 value = 0;
    const char* end = digits.data() + digits.size();
    // For a signed type from_chars accepts a leading minus, hence the separate look at the first
    // character afterwards.
    const auto [ptr, error] = std::from_chars(digits.data(), end, value, isHex ? 16 : 10);
    // Overflow and any character the base does not allow give no value; a
    // sign is no digit either.
    if (error != std::errc() || ptr != end || digits.front() == '-')
        return std::nullopt;
    return value;
}

// The source puts alpha first, the hex text puts it last. Color.fromARGB(128, 255, 0, 0) fills
// argb with 128, 255, 0, 0, writes the digits for 255, 0, 0 and then the pair for 128. The pattern
// allows "x" and hex letters anywhere in a number, so parseFlutterInteger decides what is a valid
// literal.
std::optional<ColorMatch> ColorFormatter::parseFlutterARGB(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^Color\.fromARGB\s*\(\s*([\dxA-Fa-f]+)\s*,\s*([\dxA-Fa-f]+)\s*,\s*([\dxA-Fa-f]+)\s*,\s*([\dxA-Fa-f]+)\s*,?\s*\)$)",
        sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    std::array<int, 4> argb{};
    for (int i = 0; i < 4; ++i) {
        const std::optional<qint64> value = parseFlutterInteger(match->captured(i + 1));
        // The upper limit is enough, because parseFlutterInteger gives no negative value. 0x100 is
        // 256 and rejects the whole colour.
        if (!value || *value > 255)
            return std::nullopt;
        argb[i] = static_cast<int>(*value);
    }
    QString hex = ColorHexText::rgb(argb[1], argb[2], argb[3]);
    if (argb[0] != 255)
        hex += ColorHexText::pair(argb[0]);
    return ColorMatch{hex, QStringLiteral("flutter-argb")};
}

// The channels are whole decimal numbers up to 255, but the opacity is a fraction, so they take
// different readers. Hexadecimal channels do not match here, unlike in fromARGB.
std::optional<ColorMatch> ColorFormatter::parseFlutterRGBO(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^Color\.fromRGBO\s*\(\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*([\d.]+)\s*,?\s*\)$)", sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    std::array<int, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> value = decimalByte(match->capturedView(i + 1));
        if (!value)
            return std::nullopt;
        rgb[i] = *value;
    }
    const std::optional<double> opacity = ColorNumbers::parseNumber(match->capturedView(4));
    if (!opacity)
        return std::nullopt;
    QString hex = ColorHexText::rgb(rgb[0], rgb[1], rgb[2]);
    // The opacity becomes a byte before it is compared, and an opaque colour keeps six digits, as
    // with fromARGB.
    const int alphaByte = ColorHexText::byteOf(*opacity);
    if (alphaByte < 255)
        hex += ColorHexText::pair(alphaByte);
    return ColorMatch{hex, QStringLiteral("flutter-rgbo")};
}

// The leading "new" is optional and there is no alpha group, so the result has colour digits only.
// Exactly three components are needed; a call with a single argument does not match.
std::optional<ColorMatch> ColorFormatter::parseThreeRGB(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^(?:new\s+)?THREE\.Color\s*\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*,?\s*\)$)", sensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    const std::optional<std::array<double, 3>> rgb = fractions(*match, 1);
    if (!rgb)
        return std::nullopt;
    return ColorMatch{ColorHexText::fromFractions((*rgb)[0], (*rgb)[1], (*rgb)[2]), QStringLiteral("three")};
}
