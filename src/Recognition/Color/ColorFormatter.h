#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A colour recognised in text: "#" and six or eight upper-case hexadecimal
// digits (alpha last), and the lower-case name of the notation it was written
// in ("hex", "rgb", "lab", "swiftui", ...). Notation names are not Format raw
// values.
struct ColorMatch {
    QString hex;
    QString notation;

    friend bool operator==(const ColorMatch&, const ColorMatch&) = default;
};

// Recognises colours written as text and writes colours back out as text.
// Only static operations; the one shared state is the set of regular
// expressions, each compiled once on first use. Everything here is pure and
// safe to call from any thread at the same time.
class ColorFormatter {
public:
    ColorFormatter() = delete;

    // ---- Output formats ----------------------------------------------------

    // The eleven output formats in declaration order. Their raw values are the
    // case names ("hex", ..., "swiftUI", "nsColor", "uiColor"), which the
    // settings store for the format order and the disabled formats.
    enum class Format { hex, rgb, hsl, hwb, lab, lch, oklab, oklch, swiftUI, nsColor, uiColor };

    static const std::array<Format, 11>& allFormats();
    static QString rawValue(Format format);
    // Exact, case-sensitive; any other text gives no format.
    static std::optional<Format> formatFromRawValue(const QString& rawValue);
    static QString displayName(Format format);

    // The colour of a "#RRGGBB" or "#RRGGBBAA" text written in the format;
    // nothing when the hex text cannot be read.
    static std::optional<QString> format(const QString& hex, Format format);

    // One paste-as entry of a colour's context menu. keyEquivalent is "1" to
    // "9", "0", "-" or empty; a non-empty key goes with Ctrl alone. Choosing the entry pastes text.
    struct MenuItem {
        QString title;
        QString text;
        QString keyEquivalent;

        friend bool operator==(const MenuItem&, const MenuItem&) = default;
    };

    // The paste-as entries of a colour: one per format of orderedFormats (raw
    // names, as the settings' orderedColorFormats gives them) whose raw name
    // is not in disabledFormats and that can write the colour. Empty for an
    // unreadable hex text.
    static QList<MenuItem> formatMenuItems(
        const QString& hex, const QStringList& orderedFormats, const QSet<QString>& disabledFormats);

    // ---- Conversions used by the writers ------------------------------------

    struct Rgba {
        double red = 0;
        double green = 0;
        double blue = 0;
        double alpha = 1;
    };
    struct Hsl {
        double hue = 0; // degrees, 0 up to 360
        double saturation = 0;
        double lightness = 0;
    };
    struct Xyz {
        double x = 0;
        double y = 0;
        double z = 0;
    };
    struct Lab {
        double lightness = 0;
        double a = 0;
        double b = 0;
    };

    // "#" and six or eight hexadecimal digits to fractions 0...1.
    static std::optional<Rgba> rgbaFromHex(const QString& hex);
    static Hsl rgbToHSL(double red, double green, double blue);
    static Xyz srgbToXYZ(double red, double green, double blue);
    // CIE Lab against the D65 white, without adaptation.
    static Lab xyzToLab(const Xyz& xyz);
    static Lab xyzToOKLab(const Xyz& xyz);
    // The value with exactly `places` decimals in the C locale, then trailing
    // zeros and a trailing "." removed: 0.50 gives "0.5", 45.0 gives "45".
    static QString formatDecimal(double value, int places);

    // ---- Recognition -------------------------------------------------------

    // The entry: trims white space and line breaks, then offers the text to
    // every recogniser below in a fixed order; the first match wins.
    static std::optional<ColorMatch> parse(const QString& text);
    // Six or eight bare hexadecimal digits (no "#"), as design tools copy
    // them; a few English words spelt with hex letters are refused.
    static std::optional<ColorMatch> parseBareHex(const QString& text);

    // The recognisers, in the entry's order. Each takes the trimmed text and
    // must match it whole.
    enum class Separator { comma, space };
    static std::optional<ColorMatch> parseHex(const QString& text);
    static std::optional<ColorMatch> parseHexLiteral(const QString& text);
    static std::optional<ColorMatch> parseRGB(const QString& text, Separator separator);
    static std::optional<ColorMatch> parseHSL(const QString& text, Separator separator);
    static std::optional<ColorMatch> parseHSB(const QString& text);
    static std::optional<ColorMatch> parseHWB(const QString& text);
    static std::optional<ColorMatch> parseCMYK(const QString& text);
    static std::optional<ColorMatch> parseDeviceCMYK(const QString& text);
    static std::optional<ColorMatch> parseLab(const QString& text);
    static std::optional<ColorMatch> parseLCH(const QString& text);
    static std::optional<ColorMatch> parseOKLab(const QString& text);
    static std::optional<ColorMatch> parseOKLCH(const QString& text);
    static std::optional<ColorMatch> parseColorFunction(const QString& text);
    static std::optional<ColorMatch> parseSwiftUIRGB(const QString& text);
    static std::optional<ColorMatch> parseSwiftUIHSB(const QString& text);
    static std::optional<ColorMatch> parseSwiftUIWhite(const QString& text);
    static std::optional<ColorMatch> parseUIColorRGB(const QString& text);
    static std::optional<ColorMatch> parseUIColorWhite(const QString& text);
    static std::optional<ColorMatch> parseUIColorHSB(const QString& text);
    static std::optional<ColorMatch> parseFlutterARGB(const QString& text);
    static std::optional<ColorMatch> parseFlutterRGBO(const QString& text);
    static std::optional<ColorMatch> parseThreeHex(const QString& text);
    static std::optional<ColorMatch> parseThreeRGB(const QString& text);

    // One argument of Color.fromARGB: decimal, or hexadecimal after "0x".
    static std::optional<qint64> parseFlutterInteger(const QString& text);

    // ---- color() conversions: three components to "#RRGGBB" ---------------

    enum class RgbSpace { displayP3, adobeRGB1998 };
    static QString linearSRGBToHex(double red, double green, double blue);
    static QString xyzD65ToHex(double x, double y, double z);
    static QString proPhotoToHex(double red, double green, double blue);
    static QString rec2020ToHex(double red, double green, double blue);
    static QString rgbColorSpaceToHex(double c1, double c2, double c3, RgbSpace space);
};
