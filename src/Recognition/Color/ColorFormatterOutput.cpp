// The eleven output formats of the colour formatter and the conversions their
// writers use.
#include "Recognition/Color/ColorFormatter.h"

#include "Recognition/Color/ColorHexText.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {
// Writes a hex colour in any of eleven text formats and holds the table of their names. format
// reads the hex text into fractions of 0 to 1, converts them where the target needs another colour
// model, and passes the numbers to a small text builder. Lab and OKLab output both start from
// srgbToXYZ, and their lch forms add polar. Rows of the table are found by the enum's numeric
// value, so table order and enum order must agree. The functions keep no changing state and can be
// called in any order.
struct FormatInfo {
    ColorFormatter::Format format;
    const char* rawValue;
    const char* displayName;
};

// The rows must follow the enum's values from 0 to 10, because info uses the value as an index. A
// row out of place would give a format another one's names. allFormats reports the formats in this
// order too.
constexpr std::array<FormatInfo, 11> formatTable{{
    {ColorFormatter::Format::hex, "hex", "Hex"},
    {ColorFormatter::Format::rgb, "rgb", "RGB"},
    {ColorFormatter::Format::hsl, "hsl", "HSL"},
    {ColorFormatter::Format::hwb, "hwb", "HWB"},
    {ColorFormatter::Format::lab, "lab", "LAB"},
    {ColorFormatter::Format::lch, "lch", "LCH"},
    {ColorFormatter::Format::oklab, "oklab", "OKLab"},
    {ColorFormatter::Format::oklch, "oklch", "OKLCH"},
    {ColorFormatter::Format::swiftUI, "swiftUI", "SwiftUI"},
    {ColorFormatter::Format::nsColor, "nsColor", "NSColor"},
    {ColorFormatter::Format::uiColor, "uiColor", "UIColor"},
}};

const FormatInfo& info(ColorFormatter::Format format)
{
    return formatTable[static_cast<size_t>(format)];
}

// True for an empty text, so the caller checks the length as well. The comparisons accept ASCII
// characters alone, not digits of other scripts.
bool isHexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
        [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); });
}

// Chroma and hue of a, b; the hue is 0 for a chroma of at most 0.0001.
std::pair<double, double> polar(double a, double b)
{
    const double chroma = std::sqrt(a * a + b * b);
    // A grey has a and b close to 0, where rounding noise alone would decide the angle. A fixed
    // hue of 0 keeps the output steady.
    if (chroma <= 0.0001)
        return {chroma, 0.0};
    double hue = std::atan2(b, a) * 180.0 / std::numbers::pi;
    // atan2 gives angles from -180 to 180, and the negative half is moved up by a full turn: a =
    // 0, b = -1 gives -90 and then 270.
    if (hue < 0)
        hue += 360.0;
    return {chroma, hue};
}

// "name(n1 n2 n3)" or "name(n1 n2 n3 / alpha)".
QString spaced(const char* name, const QStringList& numbers, const std::optional<QString>& alpha)
{
    QString body = numbers.join(u' ');
    if (alpha)
        body += QStringLiteral(" / ") + *alpha;
    return QString::fromLatin1(name) + u'(' + body + u')';
}

QString byteText(double fraction)
{
    return QString::number(ColorHexText::byteOf(fraction));
}

// Rounds to a whole percentage, so 0.337 gives "34%".
QString percent(double fraction)
{
    return QString::number(static_cast<int>(std::round(fraction * 100))) + u'%';
}

// Builds the red, green and blue part common to the three code formats. The alpha's label and
// presence are left to the caller: SwiftUI drops an opaque opacity, the other two pass a text
// every time.
QString codeInitialiser(
    const char* name, const ColorFormatter::Rgba& rgba, const char* alphaLabel, const std::optional<QString>& alpha)
{
    QString text = QString::fromLatin1(name) + QStringLiteral("(red: ") + ColorFormatter::formatDecimal(rgba.red, 2)
        + QStringLiteral(", green: ") + ColorFormatter::formatDecimal(rgba.green, 2) + QStringLiteral(", blue: ")
        + ColorFormatter::formatDecimal(rgba.blue, 2);
    if (alpha)
        text += QStringLiteral(", ") + QString::fromLatin1(alphaLabel) + QStringLiteral(": ") + *alpha;
    return text + u')';
}
} // namespace

const std::array<ColorFormatter::Format, 11>& ColorFormatter::allFormats()
{
    // Filled from formatTable on the first call, so a format's place is set in one list alone. The
    // static also keeps the returned reference valid.
    static const std::array<Format, 11> formats = [] {
        std::array<Format, 11> all{};
        std::transform(
            formatTable.begin(), formatTable.end(), all.begin(), [](const FormatInfo& row) { return row.format; });
        return all;
    }();
    return formats;
}

QString ColorFormatter::rawValue(Format format)
{
    return QString::fromLatin1(info(format).rawValue);
}

// Compares exactly, case included: "swiftUI" is found and "swiftui" is not.
std::optional<ColorFormatter::Format> ColorFormatter::formatFromRawValue(const QString& rawValue)
{
    for (const FormatInfo& row : formatTable) {
        if (rawValue == QLatin1String(row.rawValue))
            return row.format;
    }
    return std::nullopt;
}

QString ColorFormatter::displayName(Format format)
{
    return QString::fromLatin1(info(format).displayName);
}

// Accepts "#" with six or eight digits, surrounding white space allowed, and gives the channels as
// fractions. The short three-digit form is refused.
std::optional<ColorFormatter::Rgba> ColorFormatter::rgbaFromHex(const QString& hex)
{
    const QString trimmed = hex.trimmed();
    if (!trimmed.startsWith(u'#'))
        return std::nullopt;
    // A view into trimmed, which therefore has to stay alive while digits is used.
    const QStringView digits = QStringView(trimmed).mid(1);
    // Only hexadecimal digits: "#12zz56" is no colour, not one made of "12".
    if ((digits.size() != 6 && digits.size() != 8) || !isHexDigits(digits))
        return std::nullopt;
    // Eight hex digits fill 32 bits, so the value fits. No success flag is requested because the
    // digits have already been checked.
    const quint64 value = digits.toULongLong(nullptr, 16);
    // Moves the wanted byte to the bottom and divides by 255. In "#FF800040" the shifts 24, 16, 8
    // and 0 pick out FF, 80, 00 and 40, so red is 1 and alpha 64 / 255, about 0.25.
    auto channel = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    if (digits.size() == 8)
        return Rgba{.red = channel(24), .green = channel(16), .blue = channel(8), .alpha = channel(0)};
    return Rgba{.red = channel(16), .green = channel(8), .blue = channel(0)};
}

// Gives the hue in degrees and the other two as fractions. For 1, 0.5, 0 the span d is 1 and the
// lightness 0.5, the hue is 0.5 * 60 = 30, and the saturation is 1 / (1 - 0) = 1.
ColorFormatter::Hsl ColorFormatter::rgbToHSL(double red, double green, double blue)
{
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double d = max - min;
    const double lightness = (max + min) * 0.5;
    // A grey has no hue, and d would be a zero divisor. Black and white also leave here, for which
    // the divisor of the saturation would be 0.
    if (d <= 1e-10)
        return {0, 0, lightness};
    double hue = 0;
    // Comparing doubles exactly works because max is a copy of one of the three. On a tie the
    // earlier channel is used.
    if (max == red)
        hue = std::fmod((green - blue) / d, 6.0);
    else if (max == green)
        hue = (blue - red) / d + 2;
    else
        hue = (red - green) / d + 4;
    hue *= 60;
    // Happens when red is largest and blue exceeds green: 1, 0, 0.5 gives -30, which becomes 330.
    if (hue < 0)
        hue += 360;
    return {hue, d / (1 - std::abs(2 * lightness - 1)), lightness};
}

ColorFormatter::Xyz ColorFormatter::srgbToXYZ(double red, double green, double blue)
{
    // Undoes the sRGB encoding, since the matrix below holds for linear light alone. Values up to
    // 0.04045 lie on the curve's straight part.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double r = linear(red), g = linear(green), b = linear(blue);
    return {0.4124564 * r + 0.3575761 * g + 0.1804375 * b, 0.2126729 * r + 0.7151522 * g + 0.0721750 * b,
        0.0193339 * r + 0.1191920 * g + 0.9503041 * b};
}

// Divides by the white point first, so white gives 1 for each axis, a lightness of 100 and a and b
// near 0. The y of white is 1 already and needs no division.
ColorFormatter::Lab ColorFormatter::xyzToLab(const Xyz& xyz)
{
    auto f = [](double t) {
        // The cube root is replaced by a straight line near 0. Black gives 0.1379..., and 116 *
        // 0.1379... - 16 is a lightness of 0.
        return t > 0.008856451679035631 ? std::cbrt(t) : t / 0.12841854934601665 + 0.13793103448275862;
    };
    const double fx = f(xyz.x / 0.95045592705);
    const double fy = f(xyz.y);
    const double fz = f(xyz.z / 1.08905775076);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Mixes XYZ into three cone-like signals, takes their cube roots and mixes those into the result.
// It shares the Lab type with xyzToLab but not its scale: white has a lightness of about 1 here,
// not 100.
ColorFormatter::Lab ColorFormatter::xyzToOKLab(const Xyz& xyz)
{
    const double l = std::cbrt(0.8189330101 * xyz.x + 0.3618667424 * xyz.y - 0.1288597137 * xyz.z);
    const double m = std::cbrt(0.0329845436 * xyz.x + 0.9293118715 * xyz.y + 0.0361456387 * xyz.z);
    const double s = std::cbrt(0.0482003018 * xyz.x + 0.2643662691 * xyz.y + 0.6338517070 * xyz.z);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
        0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QString ColorFormatter::formatDecimal(double value, int places)
{
    // to_chars ignores the process locale, so the point is always ".".
    char buffer[64];
    // places fixes the number of decimals before trimming. A number too long for the buffer gives
    // an error and thus an empty text.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    if (error != std::errc())
        return QString();
    // to_chars writes no terminating zero, so the length has to be given.
    QString text = QString::fromLatin1(buffer, end - buffer);
    // Zeros are cut only after a point, so 0.50 becomes "0.5" and 1.00 becomes "1", while "100"
    // written with no decimals keeps its zeros.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// Gives nullopt when the hex text is not valid, whatever the format. The colour is read once, and
// the cases below differ in conversion, precision and layout.
std::optional<QString> ColorFormatter::format(const QString& hex, Format format)
{
    const std::optional<Rgba> rgba = rgbaFromHex(hex);
    if (!rgba)
        return std::nullopt;
    const auto [r, g, b, a] = *rgba;
    const bool opaque = a >= 1;
    // Empty for an opaque colour, which makes spaced and codeInitialiser leave the alpha out. An
    // alpha byte of 128 is about 0.502 and is written as 0.5.
    const std::optional<QString> alpha = opaque ? std::nullopt : std::optional(formatDecimal(a, 2));
    switch (format) {
    case Format::hex: {
        const QString text = ColorHexText::fromFractions(r, g, b);
        return opaque ? text : text + ColorHexText::pair(ColorHexText::byteOf(a));
    }
    case Format::rgb:
        // An opaque colour takes the comma form, rgb(255, 0, 0), and one with alpha the space
        // form, rgb(255 0 0 / 0.5). hsl below does the same.
        if (opaque)
            return QStringLiteral("rgb(%1, %2, %3)").arg(byteText(r), byteText(g), byteText(b));
        return spaced("rgb", {byteText(r), byteText(g), byteText(b)}, alpha);
    case Format::hsl: {
        const Hsl hsl = rgbToHSL(r, g, b);
        const QString hue = QString::number(static_cast<int>(std::round(hsl.hue)));
        if (opaque)
            return QStringLiteral("hsl(%1, %2, %3)").arg(hue, percent(hsl.saturation), percent(hsl.lightness));
        return spaced("hsl", {hue, percent(hsl.saturation), percent(hsl.lightness)}, alpha);
    }
    case Format::hwb: {
        // HWB shares its hue with HSL. Whiteness is the smallest channel and blackness what the
        // largest lacks to 1, so 1, 0.5, 0 gives hwb(30 0% 0%).
        const QString hue = QString::number(static_cast<int>(std::round(rgbToHSL(r, g, b).hue)));
        return spaced("hwb", {hue, percent(std::min({r, g, b})), percent(1 - std::max({r, g, b}))}, alpha);
    }
    case Format::lab: {
        const Lab lab = xyzToLab(srgbToXYZ(r, g, b));
        return spaced("lab", {formatDecimal(lab.lightness, 1), formatDecimal(lab.a, 1), formatDecimal(lab.b, 1)}, alpha);
    }
    case Format::lch: {
        const Lab lab = xyzToLab(srgbToXYZ(r, g, b));
        const auto [chroma, hue] = polar(lab.a, lab.b);
        return spaced("lch", {formatDecimal(lab.lightness, 1), formatDecimal(chroma, 1), formatDecimal(hue, 1)}, alpha);
    }
    case Format::oklab: {
        const Lab ok = xyzToOKLab(srgbToXYZ(r, g, b));
        // a and b are far smaller numbers in OKLab than in Lab, so they get four decimals where
        // lab has one.
        return spaced("oklab", {formatDecimal(ok.lightness, 2), formatDecimal(ok.a, 4), formatDecimal(ok.b, 4)}, alpha);
    }
    case Format::oklch: {
        const Lab ok = xyzToOKLab(srgbToXYZ(r, g, b));
        const auto [chroma, hue] = polar(ok.a, ok.b);
        return spaced("oklch", {formatDecimal(ok.lightness, 2), formatDecimal(chroma, 4), formatDecimal(hue, 1)}, alpha);
    }
    case Format::swiftUI:
        return codeInitialiser("Color", *rgba, "opacity", alpha);
    case Format::nsColor:
        // The alpha text is made afresh instead of using the optional, so an opaque colour still
        // gets "alpha: 1", which parseUIColorRGB needs to read the text back.
        return codeInitialiser("NSColor", *rgba, "alpha", formatDecimal(a, 2));
    case Format::uiColor:
        return codeInitialiser("UIColor", *rgba, "alpha", formatDecimal(a, 2));
    }
    return std::nullopt;
}
