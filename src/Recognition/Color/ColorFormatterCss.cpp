// The CSS and print notations of the colour formatter: rgb(), hsl(), hsb(),
// hwb(), cmyk() and device-cmyk().
#include "Recognition/Color/ColorFormatter.h"

#include "Recognition/Color/ColorHexText.h"
#include "Recognition/Color/ColorModels.h"
#include "Recognition/Color/ColorNumbers.h"
#include "Recognition/Color/ColorPattern.h"

#include <array>

namespace {
// Recognises the CSS and print colour functions, ignoring letter case, and turns each into a
// ColorMatch with hex text and a notation name. A parser matches the whole text, reads its groups
// through ColorNumbers, converts them through ColorModels or, for rgb(), straight to bytes, and
// ends in withAlpha. Group numbers tie the patterns to the code: the hsl, hsb and hwb patterns
// must keep hue, unit and two percentages in groups 1 to 4, where readHueTriple looks for them. A
// changed group in a pattern therefore means changing the numbers that read it.
constexpr auto insensitive = ColorPattern::Case::insensitive;

// The six digits, then the alpha byte when the notation's alpha group matched.
ColorMatch withAlpha(QString hex, const QRegularExpressionMatch& match, int alphaGroup, const char* notation)
{
    // An alpha that is written is kept even when opaque, so rgba(0, 0, 0, 1) gives eight digits
    // and rgb(0, 0, 0) six.
    if (match.hasCaptured(alphaGroup))
        hex += ColorHexText::pair(ColorHexText::byteOf(ColorNumbers::parseAlpha(match.capturedView(alphaGroup))));
    return {hex, QString::fromLatin1(notation)};
}

// Saturation, lightness, brightness, whiteness and blackness are percentages
// whether or not "%" was written.
std::optional<double> percentFraction(QStringView text)
{
    if (ColorNumbers::isNone(text))
        return 0.0;
    const std::optional<double> value = ColorNumbers::parseNumber(text);
    if (!value)
        return std::nullopt;
    // The patterns leave "%" outside the captured group, so "50" and "50%" both arrive as "50" and
    // become 0.5. Nothing is clamped: 150 becomes 1.5.
    return *value / 100.0;
}

// Hue (groups 1 and 2) and two percentages (groups 3 and 4) of the hsl, hsb
// and hwb notations.
struct HueTriple {
    // In degrees once parseHue has applied the unit; parseHSB relies on that when it divides by
    // 360.
    double hue = 0;
    // Saturation or whiteness as a fraction, 1 for 100%.
    double first = 0;
    // Lightness, brightness or blackness as a fraction, depending on the notation.
    double second = 0;
};

// Group 2 is empty when no unit was written, and is passed to parseHue all the same. One
// unreadable value discards the triple.
std::optional<HueTriple> readHueTriple(const QRegularExpressionMatch& match)
{
    const std::optional<double> hue = ColorNumbers::parseHue(match.capturedView(1), match.capturedView(2));
    const std::optional<double> first = percentFraction(match.capturedView(3));
    const std::optional<double> second = percentFraction(match.capturedView(4));
    if (!hue || !first || !second)
        return std::nullopt;
    return HueTriple{*hue, *first, *second};
}

// The cmyk() and device-cmyk() expressions are assembled from their pieces.
QString cmykPattern(const char* prefix, const char* value, const char* tail)
{
    // Each gap may be a comma or white space independently of the others, so cmyk(10, 20 30 40)
    // matches as well. The group is non-capturing, so it does not shift the numbers of the value
    // groups.
    const QString separator = QStringLiteral(R"((?:\s*,\s*|\s+))");
    // The value piece must hold exactly one capturing group: it is repeated four times, and the
    // callers read the components from groups 1 to 4 and number the alpha groups after them.
    const QString valuePiece = QString::fromLatin1(value);
    return QString::fromLatin1(prefix) + valuePiece + separator + valuePiece + separator + valuePiece + separator
        + valuePiece + QString::fromLatin1(tail);
}
} // namespace

// The caller chooses the separator, and each choice has its own pattern: commas throughout, or
// spaces with "/" before the alpha. Both number their groups alike, with a value and its "%" in 1
// and 2, 3 and 4, 5 and 6, and the alpha in 7, so the code below serves either.
std::optional<ColorMatch> ColorFormatter::parseRGB(const QString& text, Separator separator)
{
    static const ColorPattern comma(
        uR"(^rgba?\s*\(\s*([\d.]+|none)(%?)\s*,\s*([\d.]+|none)(%?)\s*,\s*([\d.]+|none)(%?)\s*(?:,\s*([\d.]+%?|none))?\s*,?\s*\);?$)",
        insensitive);
    static const ColorPattern space(
        uR"(^rgba?\s*\(\s*([\d.]+|none)(%?)\s+([\d.]+|none)(%?)\s+([\d.]+|none)(%?)\s*(?:/\s*([\d.]+%?|none)\s*)?\);?$)",
        insensitive);
    const std::optional<QRegularExpressionMatch> match = (separator == Separator::comma ? comma : space).match(text);
    if (!match)
        return std::nullopt;
    std::array<int, 3> bytes{};
    for (int channel = 0; channel < 3; ++channel) {
        // Channels 0, 1 and 2 have their values in groups 1, 3 and 5, each followed by its sign
        // group.
        const int group = 1 + channel * 2;
        // The "%" is looked up per channel, so plain numbers and percentages may be mixed in one
        // colour.
        const std::optional<double> value =
            ColorNumbers::parseComponent(match->capturedView(group), !match->capturedView(group + 1).isEmpty(), 255);
        // A channel above 255 is refused rather than clamped, so rgb(256, 0, 0) is no colour. A
        // negative one cannot match the pattern.
        if (!value || *value > 255)
            return std::nullopt;
        bytes[channel] = ColorHexText::roundedByte(*value);
    }
    return withAlpha(ColorHexText::rgb(bytes[0], bytes[1], bytes[2]), *match, 7, "rgb");
}

// Both patterns put the alpha in group 5. Numbers need one to three digits before any point, so
// ".5" does not match. hsl(120, 100%, 50%) reads as hue 120 with fractions 1 and 0.5.
std::optional<ColorMatch> ColorFormatter::parseHSL(const QString& text, Separator separator)
{
    static const ColorPattern comma(
        uR"(^hsla?\s*\(\s*(\d{1,3}(?:\.\d+)?|none)(deg|rad|grad|turn)?\s*,\s*(\d{1,3}(?:\.\d+)?|none)%?\s*,\s*(\d{1,3}(?:\.\d+)?|none)%?\s*(?:,\s*([\d.]+%?|none))?\s*,?\s*\);?$)",
        insensitive);
    static const ColorPattern space(
        uR"(^hsla?\s*\(\s*(\d{1,3}(?:\.\d+)?|none)(deg|rad|grad|turn)?\s+(\d{1,3}(?:\.\d+)?|none)%?\s+(\d{1,3}(?:\.\d+)?|none)%?\s*(?:/\s*([\d.]+%?|none)\s*)?\);?$)",
        insensitive);
    const std::optional<QRegularExpressionMatch> match = (separator == Separator::comma ? comma : space).match(text);
    if (!match)
        return std::nullopt;
    const std::optional<HueTriple> hsl = readHueTriple(*match);
    if (!hsl)
        return std::nullopt;
    return withAlpha(ColorModels::hslToHex(hsl->hue, hsl->first, hsl->second), *match, 5, "hsl");
}

// Has the comma form alone, with the same groups as hsl().
std::optional<ColorMatch> ColorFormatter::parseHSB(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^hsba?\s*\(\s*(\d{1,3}(?:\.\d+)?|none)(deg|rad|grad|turn)?\s*,\s*(\d{1,3}(?:\.\d+)?|none)%?\s*,\s*(\d{1,3}(?:\.\d+)?|none)%?\s*(?:,\s*([\d.]+%?|none))?\s*,?\s*\);?$)",
        insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    const std::optional<HueTriple> hsb = readHueTriple(*match);
    if (!hsb)
        return std::nullopt;
    // hsbToHex takes the hue as a fraction of a turn, while hslToHex and hwbToHex get degrees. A
    // hue of 180 is passed as 0.5.
    return withAlpha(ColorModels::hsbToHex(hsb->hue / 360.0, hsb->first, hsb->second), *match, 5, "hsb");
}

// Has the space form alone, with "/" before the alpha. The hue stays in degrees for hwbToHex.
std::optional<ColorMatch> ColorFormatter::parseHWB(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^hwb\s*\(\s*(\d{1,3}(?:\.\d+)?|none)(deg|rad|grad|turn)?\s+(\d{1,3}(?:\.\d+)?|none)%?\s+(\d{1,3}(?:\.\d+)?|none)%?\s*(?:/\s*([\d.]+%?|none)\s*)?\);?$)",
        insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    const std::optional<HueTriple> hwb = readHueTriple(*match);
    if (!hwb)
        return std::nullopt;
    return withAlpha(ColorModels::hwbToHex(hwb->hue, hwb->first, hwb->second), *match, 5, "hwb");
}

// The components may be fractions or percentages, and the notation does not say which, so the
// scale is chosen from the text as a whole. cmyk(0, 0.5, 1, 0) is taken as it stands, while
// cmyk(0, 50, 100, 0) is divided by 100 and gives the same colour.
std::optional<ColorMatch> ColorFormatter::parseCMYK(const QString& text)
{
    static const ColorPattern pattern(cmykPattern(R"(^cmyk\s*\(\s*)", R"((\d{1,3}(?:\.\d+)?)%?)",
                                          R"((?:\s*,\s*([\d.]+%?)|\s*/\s*([\d.]+%?|none))?\s*\);?$)"),
        insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    std::array<double, 4> values{};
    // Collected over all four values before anything is scaled, because a later component can
    // change how the earlier ones are read.
    bool aboveOne = false;
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> value = ColorNumbers::parseNumber(match->capturedView(i + 1));
        if (!value)
            return std::nullopt;
        values[i] = *value;
        aboveOne = aboveOne || *value > 1;
    }
    // One "%" anywhere, the alpha's included, or a value above 1 makes all
    // four percentages.
    if (text.contains(u'%') || aboveOne) {
        for (double& value : values)
            value /= 100.0;
    }
    const QString hex = ColorModels::cmykToHex(values[0], values[1], values[2], values[3]);
    // The alpha is in group 5 after a comma and in group 6 after "/". With no alpha, 6 is passed,
    // has not matched either, and withAlpha adds nothing.
    return withAlpha(hex, *match, match->hasCaptured(5) ? 5 : 6, "cmyk");
}

// Here "%" is inside the captured text, so parseCMYKComponent sees it for each component
// separately, and one sign does not rescale the others as it does in cmyk(). The alpha is accepted
// after "/" alone.
std::optional<ColorMatch> ColorFormatter::parseDeviceCMYK(const QString& text)
{
    static const ColorPattern pattern(
        cmykPattern(R"(^device-cmyk\s*\(\s*)", R"(([\d.]+%?|none))", R"((?:\s*/\s*([\d.]+%?|none))?\s*\);?$)"), insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    std::array<double, 4> values{};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> value = ColorNumbers::parseCMYKComponent(match->capturedView(i + 1));
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    const QString hex = ColorModels::cmykToHex(values[0], values[1], values[2], values[3]);
    return withAlpha(hex, *match, 5, "device-cmyk");
}
