// The CSS Color 4 notations of the colour formatter: lab(), lch(), oklab(),
// oklch() and color().
#include "Recognition/Color/ColorFormatter.h"

#include "Platform/Core/ColorSpaces.h"
#include "Recognition/Color/ColorHexText.h"
#include "Recognition/Color/ColorNumbers.h"
#include "Recognition/Color/ColorPattern.h"

#include <algorithm>
#include <cmath>

namespace {
// Recognises the CSS Color 4 functions and converts their coordinates to sRGB hex text. The four
// lab and lch forms share one route: coordinates are read, converted to Display P3 by ColorSpaces,
// and finished by labFamilyMatch, which truncates the channels to bytes. color() takes another:
// its components are clamped to 0...1 and the named space selects one of the hex converters at the
// end. Several of those converters feed each other, passing through D65 XYZ and linear sRGB before
// the values are encoded.
constexpr auto insensitive = ColorPattern::Case::insensitive;
using Triple = ColorSpaces::Triple;

// A coordinate: "none" is 0, anything else must be a number.
std::optional<double> coordinate(const QRegularExpressionMatch& match, int group)
{
    // The percent flag is off, so a "%" has no effect here. A caller for which the sign matters
    // divides by 100 itself, as parseOKLab does.
    return ColorNumbers::parseComponent(match.capturedView(group), false, 1);
}

// The group numbers are given one by one because a "%" group can lie between them, as in lab()
// with 1, 3 and 4. One unreadable coordinate discards all three.
std::optional<Triple> coordinates(const QRegularExpressionMatch& match, int first, int second, int third)
{
    const std::optional<double> a = coordinate(match, first);
    const std::optional<double> b = coordinate(match, second);
    const std::optional<double> c = coordinate(match, third);
    if (!a || !b || !c)
        return std::nullopt;
    return Triple{*a, *b, *c};
}

// The Display P3 colour written as sRGB hex text, each channel clamped and
// truncated. Coordinates so large that the arithmetic overflowed leave no
// colour to write.
std::optional<QString> displayP3Hex(const Triple& displayP3)
{
    const Triple srgb = ColorSpaces::srgbFromDisplayP3(displayP3);
    // The patterns set no limit on the number of digits, so huge values can reach this point. The
    // test comes before the byte conversion because infinity and NaN have no byte value.
    if (!std::all_of(srgb.begin(), srgb.end(), [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    return ColorHexText::rgb(ColorHexText::truncatedByteOf(srgb[0]), ColorHexText::truncatedByteOf(srgb[1]),
        ColorHexText::truncatedByteOf(srgb[2]));
}

// Takes an optional so that a parser can pass on a failed read unchanged; the failure then becomes
// nullopt here. The alpha goes through byteOf, although the channels are truncated.
std::optional<ColorMatch> labFamilyMatch(
    const std::optional<Triple>& displayP3, const QRegularExpressionMatch& match, int alphaGroup, const char* notation)
{
    if (!displayP3)
        return std::nullopt;
    std::optional<QString> hex = displayP3Hex(*displayP3);
    if (!hex)
        return std::nullopt;
    if (match.hasCaptured(alphaGroup))
        *hex += ColorHexText::pair(ColorHexText::byteOf(ColorNumbers::parseAlpha(match.capturedView(alphaGroup))));
    return ColorMatch{*hex, QString::fromLatin1(notation)};
}

// Lightness, chroma and hue of lch() and oklch(); the hue carries its unit.
std::optional<Triple> polar(const QRegularExpressionMatch& match, int lightnessGroup, int chromaGroup, int hueGroup)
{
    const std::optional<double> lightness = coordinate(match, lightnessGroup);
    const std::optional<double> chroma = coordinate(match, chromaGroup);
    // The unit must be the group right after the hue. It is empty when no unit was written.
    const std::optional<double> hue = ColorNumbers::parseHue(match.capturedView(hueGroup), match.capturedView(hueGroup + 1));
    if (!lightness || !chroma || !hue)
        return std::nullopt;
    return Triple{*lightness, *chroma, *hue};
}

// Spreads a Triple over the three arguments of linearSRGBToHex, so the result of a ColorSpaces
// conversion can be passed on directly.
QString linearHex(const Triple& linear)
{
    return ColorFormatter::linearSRGBToHex(linear[0], linear[1], linear[2]);
}
} // namespace

// Groups 3 and 4 may be negative. Their class [\d.-]+ also lets through text such as "1-2", so
// coordinate has to decide what is a number.
std::optional<ColorMatch> ColorFormatter::parseLab(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^lab\s*\(\s*([\d.]+|none)(%?)\s+([\d.-]+|none)\s+([\d.-]+|none)\s*(?:/\s*([\d.]+%?|none)\s*)?\);?$)",
        insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    // A "%" after the lightness changes nothing: 50% and 50 are the same.
    std::optional<Triple> lab = coordinates(*match, 1, 3, 4);
    // From here on the variable holds Display P3 channels and no longer Lab coordinates, which is
    // what labFamilyMatch expects.
    if (lab)
        lab = ColorSpaces::displayP3FromLab((*lab)[0], (*lab)[1], (*lab)[2]);
    return labFamilyMatch(lab, *match, 5, "lab");
}

// The "%" after the lightness is not captured, so lightness, chroma and hue are groups 1, 2 and 3,
// the unit is 4 and the alpha 5. As in lab(), the sign does not change the value.
std::optional<ColorMatch> ColorFormatter::parseLCH(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^lch\s*\(\s*([\d.]+|none)%?\s+([\d.]+|none)\s+([\d.]+|none)(deg|rad|grad|turn)?\s*(?:/\s*([\d.]+%?|none)\s*)?\);?$)",
        insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    std::optional<Triple> lch = polar(*match, 1, 2, 3);
    if (lch)
        lch = ColorSpaces::displayP3FromLCH((*lch)[0], (*lch)[1], (*lch)[2]);
    return labFamilyMatch(lch, *match, 5, "lch");
}

// Uses the same groups as lab(), but here the "%" in group 2 counts.
std::optional<ColorMatch> ColorFormatter::parseOKLab(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^oklab\s*\(\s*([\d.]+|none)(%?)\s+([\d.-]+|none)\s+([\d.-]+|none)\s*(?:/\s*([\d.]+%?|none)\s*)?\);?$)",
        insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    std::optional<Triple> oklab = coordinates(*match, 1, 3, 4);
    if (oklab) {
        // A plain OKLab lightness runs from 0 to 1, so a percentage must be scaled: 50% becomes
        // 0.5, while 0.5 without a sign is kept.
        const double lightness = match->capturedView(2).isEmpty() ? (*oklab)[0] : (*oklab)[0] / 100.0;
        oklab = ColorSpaces::displayP3FromOKLab(lightness, (*oklab)[1], (*oklab)[2]);
    }
    return labFamilyMatch(oklab, *match, 5, "oklab");
}

// The captured "%" moves the later groups up by one compared with lch(): chroma is 3, hue 4, its
// unit 5 and the alpha 6.
std::optional<ColorMatch> ColorFormatter::parseOKLCH(const QString& text)
{
    static const ColorPattern pattern(
        uR"(^oklch\s*\(\s*([\d.]+|none)(%?)\s+([\d.]+|none)\s+([\d.]+|none)(deg|rad|grad|turn)?\s*(?:/\s*([\d.]+%?|none)\s*)?\);?$)",
        insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    std::optional<Triple> oklch = polar(*match, 1, 3, 4);
    if (oklch) {
        // The lightness is scaled as in oklab(), so 70% and 0.7 give the same colour.
        const double lightness = match->capturedView(2).isEmpty() ? (*oklch)[0] : (*oklch)[0] / 100.0;
        oklch = ColorSpaces::displayP3FromOKLCH(lightness, (*oklch)[1], (*oklch)[2]);
    }
    return labFamilyMatch(oklch, *match, 6, "oklch");
}

// Group 1 names the space, the three values with their "%" fill groups 2 to 7, and the alpha is
// group 8. A minus is allowed in front of a value, but the clamp then turns a negative component
// into 0.
std::optional<ColorMatch> ColorFormatter::parseColorFunction(const QString& text)
{
    // "srgb" stands before "srgb-linear" in the list, yet the longer name is still found: the
    // white space required after the name fails at the hyphen, and the engine tries the next
    // choice.
    static const ColorPattern pattern(
        uR"(^color\s*\(\s*(srgb|srgb-linear|display-p3|a98-rgb|prophoto-rgb|rec2020|xyz|xyz-d50|xyz-d65)\s+(-?[\d.]+|none)(%?)\s+(-?[\d.]+|none)(%?)\s+(-?[\d.]+|none)(%?)\s*(?:/\s*([\d.]+%?|none)\s*)?\);?$)",
        insensitive);
    const std::optional<QRegularExpressionMatch> match = pattern.match(text);
    if (!match)
        return std::nullopt;
    Triple c{};
    for (int i = 0; i < 3; ++i) {
        // The values are in groups 2, 4 and 6, each followed by its sign group.
        const int group = 2 + i * 2;
        const std::optional<double> value =
            ColorNumbers::parseComponent(match->capturedView(group), !match->capturedView(group + 1).isEmpty(), 1);
        if (!value)
            return std::nullopt;
        // Every space's components are cut to 0...1 before conversion, XYZ too.
        c[i] = std::clamp(*value, 0.0, 1.0);
    }
    // The pattern ignores case but the comparisons below do not, so "Display-P3" has to be lowered
    // first.
    const QString space = match->captured(1).toLower();
    QString hex;
    // sRGB components are already encoded and go straight to hex; the other spaces need a
    // conversion. xyz-d50 is first adapted to the D65 white point. The last branch takes both
    // "xyz" and "xyz-d65", which mean the same space.
    if (space == u"srgb")
        hex = ColorHexText::fromFractions(c[0], c[1], c[2]);
    else if (space == u"srgb-linear")
        hex = linearSRGBToHex(c[0], c[1], c[2]);
    else if (space == u"display-p3")
        hex = rgbColorSpaceToHex(c[0], c[1], c[2], RgbSpace::displayP3);
    else if (space == u"a98-rgb")
        hex = rgbColorSpaceToHex(c[0], c[1], c[2], RgbSpace::adobeRGB1998);
    else if (space == u"prophoto-rgb")
        hex = proPhotoToHex(c[0], c[1], c[2]);
    else if (space == u"rec2020")
        hex = rec2020ToHex(c[0], c[1], c[2]);
    else if (space == u"xyz-d50")
        hex = linearHex(ColorSpaces::linearSRGBFromXYZD65(ColorSpaces::xyzD65FromD50(c)));
    else
        hex = xyzD65ToHex(c[0], c[1], c[2]);
    if (match->hasCaptured(8))
        hex += ColorHexText::pair(ColorHexText::byteOf(ColorNumbers::parseAlpha(match->capturedView(8))));
    return ColorMatch{hex, QStringLiteral("color")};
}

// Linear light must be encoded with the sRGB curve before it becomes bytes. Linear 0.5 is about
// 0.735 once encoded, so leaving this out would make mid tones too dark.
QString ColorFormatter::linearSRGBToHex(double red, double green, double blue)
{
    return ColorHexText::fromFractions(
        ColorSpaces::srgbEncode(red), ColorSpaces::srgbEncode(green), ColorSpaces::srgbEncode(blue));
}

// The common last stage for XYZ, ProPhoto and Rec. 2020 colours. The input must be relative to
// D65; D50 values have to be adapted first.
QString ColorFormatter::xyzD65ToHex(double x, double y, double z)
{
    return linearHex(ColorSpaces::linearSRGBFromXYZD65({x, y, z}));
}

// ProPhoto RGB is defined against a D50 white point, so its XYZ values are adapted to D65 before
// they join the common stage. Without that step, white would come out tinted.
QString ColorFormatter::proPhotoToHex(double red, double green, double blue)
{
    const Triple xyz = ColorSpaces::xyzD65FromD50(ColorSpaces::xyzD50FromProPhoto({red, green, blue}));
    return xyzD65ToHex(xyz[0], xyz[1], xyz[2]);
}

// Rec. 2020 already uses the D65 white point, so no adaptation is needed between its XYZ values
// and the common stage.
QString ColorFormatter::rec2020ToHex(double red, double green, double blue)
{
    const Triple xyz = ColorSpaces::xyzD65FromRec2020({red, green, blue});
    return xyzD65ToHex(xyz[0], xyz[1], xyz[2]);
}

// Serves Display P3 and Adobe RGB. ColorSpaces returns encoded sRGB for both, so the values go to
// fromFractions without linearSRGBToHex; encoding them again would lighten the colour.
QString ColorFormatter::rgbColorSpaceToHex(double c1, double c2, double c3, RgbSpace space)
{
    // Colours outside the sRGB gamut are clipped channel by channel. The
    // round trip through XYZ leaves noise in the last bits, which must not
    // tip a channel that lies exactly on a half byte (grey 0.5 stays 80).
    Triple srgb = space == RgbSpace::displayP3 ? ColorSpaces::srgbFromDisplayP3({c1, c2, c3})
                                               : ColorSpaces::srgbFromAdobeRGB({c1, c2, c3});
    // Rounds to nine decimals: 0.49999999999 becomes 0.5, and 0.5 * 255 = 127.5 then rounds up to
    // 128, which is hex 80.
    for (double& v : srgb)
        v = std::round(v * 1e9) / 1e9;
    return ColorHexText::fromFractions(srgb[0], srgb[1], srgb[2]);
}
