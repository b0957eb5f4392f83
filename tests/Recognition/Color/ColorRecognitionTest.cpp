/*
 * Checks which texts are recognised as colours, and the normalised hex and notation name each one
 * yields. One parameterised test is fed by tables grouped by notation, then by tables for
 * recogniser order and for numbers beyond a double's range. Two plain tests follow: one for bare
 * hex digits, which have their own entry point, and one that compares parsing on many threads with
 * parsing on one.
 */
#include "Recognition/Color/ColorFormatter.h"

#include <gtest/gtest.h>

#include <QtConcurrent/QtConcurrentMap>

namespace {
// Both texts are borrowed pointers, so whatever they point to must live until the tests have run.
// String literals do, and so do the namespace-level strings further down.
struct Case {
    const char* input;
    const char* hex; // nullptr: no match
    const char* notation;
};

// Quotes make leading and trailing whitespace in the input visible in test output.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"' << c.input << '"';
}

class ColorParseTest : public ::testing::TestWithParam<Case> { };

TEST_P(ColorParseTest, recognisesTheNotation)
{
    const Case& c = GetParam();
    const std::optional<ColorMatch> match = ColorFormatter::parse(QString::fromUtf8(c.input));
    if (!c.hex) {
        // Evaluated only when a match was found against expectation, so the dereferences are
        // valid.
        EXPECT_FALSE(match.has_value()) << match->hex.toStdString() << " " << match->notation.toStdString();
        return;
    }
    ASSERT_TRUE(match.has_value());
    // The hex text shows whether an alpha was recorded: six digits without one, eight with one.
    EXPECT_EQ(match->hex.toStdString(), c.hex);
    EXPECT_EQ(match->notation.toStdString(), c.notation);
}

// Hex forms and hexadecimal literals.
INSTANTIATE_TEST_SUITE_P(Hex, ColorParseTest,
    ::testing::Values(Case{"  #fff\n", "#FFFFFF", "hex"}, Case{"#abcd", "#AABBCCDD", "hex"},
        Case{"#aabbcc;", "#AABBCC", "hex"}, Case{"#AaBbCc80", "#AABBCC80", "hex"}, Case{"#12345", nullptr, nullptr},
        Case{"abc", nullptr, nullptr}, Case{"aabbcc", nullptr, nullptr}, Case{"#abcg", nullptr, nullptr},
        Case{"##abc", nullptr, nullptr}, Case{"#abc\n;", nullptr, nullptr}, Case{"#aabbcc\n;", nullptr, nullptr},
        Case{"#", nullptr, nullptr}, Case{"0xFF336699", "#336699FF", "hex-argb"},
        Case{"Color(0xff336699)", "#336699FF", "compose"}, Case{"COLOR(0xFF336699", "#336699FF", "compose"},
        Case{"0x336699)", nullptr, nullptr}, Case{"0xFF3366", nullptr, nullptr},
        Case{"new THREE.Color(0xff0000)", "#FF0000", "three"}, Case{"THREE.Color( 0x00ff7f )", "#00FF7F", "three"},
        Case{"three.color(0xff0000)", nullptr, nullptr}, Case{"THREE.Color(0xff336699)", nullptr, nullptr}));

// Components may mix percentages and numbers, and halves round up: 50% of 255 is 127.5, giving 80.
// Values out of range are refused, not clamped, even when barely over, as with 255.4. Alpha is
// more lenient: 2 becomes FF, and an unreadable 1.2.3 counts as opaque. A written alpha stays in
// the result even when it is 1, hence #010203FF. A trailing comma is accepted, but commas and
// spaces may not be mixed between components.
INSTANTIATE_TEST_SUITE_P(Rgb, ColorParseTest,
    ::testing::Values(Case{"rgb(255, 0, 0)", "#FF0000", "rgb"}, Case{"rgba(255,0,0,0.5)", "#FF000080", "rgb"},
        Case{"rgb(100% 0% 0% / 50%)", "#FF000080", "rgb"}, Case{"rgba(1, 2, 3, 1)", "#010203FF", "rgb"},
        Case{"rgb(none 0 0)", "#000000", "rgb"}, Case{"RGB(255,0,0);", "#FF0000", "rgb"},
        Case{"rgb(50% 127.5 0)", "#808000", "rgb"}, Case{"rgb(1, 2, 3,)", "#010203", "rgb"},
        Case{"rgb(256, 0, 0)", nullptr, nullptr}, Case{"rgb(255.4, 0, 0)", nullptr, nullptr},
        Case{"rgb(100.5%, 0, 0)", nullptr, nullptr}, Case{"rgb(1.2.3, 0, 0)", nullptr, nullptr},
        Case{"rgb(-1, 0, 0)", nullptr, nullptr}, Case{"rgb(1, 2 3)", nullptr, nullptr},
        Case{"rgb(1 2 3) x", nullptr, nullptr}, Case{"rgba(0, 0, 0, 2)", "#000000FF", "rgb"},
        Case{"rgba(0, 0, 0, none)", "#00000000", "rgb"}, Case{"rgba(0, 0, 0, 1.2.3)", "#000000FF", "rgb"}));

// Hues wrap, so 400 equals 40 and gives green 40 / 60 * 255 = 170, AA; 1000 is nevertheless
// refused. Saturation above 100% is clamped. Separators differ by notation: hsl takes commas or
// spaces but not a comma before the alpha of a spaced form, hsb needs commas and hwb needs spaces.
// When whiteness and blackness exceed 100% together they are scaled down to a grey: 80 / (80 + 40)
// = 2/3, and 2/3 * 255 = 170, AA.
INSTANTIATE_TEST_SUITE_P(HslHsbHwb, ColorParseTest,
    ::testing::Values(Case{"hsl(120, 100%, 50%)", "#00FF00", "hsl"}, Case{"hsl(120, 100, 50)", "#00FF00", "hsl"},
        Case{"hsl(0.5turn 100% 50%)", "#00FFFF", "hsl"}, Case{"HSL(180DEG 100% 50% / 0.25)", "#00FFFF40", "hsl"},
        Case{"hsl(3.14159rad, 100%, 50%)", "#00FFFF", "hsl"}, Case{"hsl(200grad 100% 50%)", "#00FFFF", "hsl"},
        Case{"hsl(400, 100%, 50%)", "#FFAA00", "hsl"}, Case{"hsl(40, 100%, 50%)", "#FFAA00", "hsl"},
        Case{"hsl(0, 150%, 50%)", "#FF0000", "hsl"}, Case{"hsla(none, 0%, 50%, 50%)", "#80808080", "hsl"},
        Case{"hsl(1000, 100%, 50%)", nullptr, nullptr}, Case{"hsl(120 100% 50%, 0.5)", nullptr, nullptr},
        Case{"hsb(0, 100%, 100%)", "#FF0000", "hsb"}, Case{"hsba(240, 50%, 100%, 0.5)", "#8080FF80", "hsb"},
        Case{"hsb(0 100% 100%)", nullptr, nullptr}, Case{"hwb(0 50% 50%)", "#808080", "hwb"},
        Case{"hwb(0 0% 0%)", "#FF0000", "hwb"}, Case{"hwb(120 20% 20% / 1)", "#33CC33FF", "hwb"},
        Case{"hwb(0 80% 40%)", "#AAAAAA", "hwb"}, Case{"hwb(0, 50%, 50%)", nullptr, nullptr}));

// A bare 1 can mean two things in cmyk. In cmyk(0, 1, 1, 0) it is full ink and gives pure red,
// while in cmyk(0 1 1 0 / 50%) it is one percent: 255 * 0.99 = 252.45, FC. The two notations also
// have separate rules: none is accepted by device-cmyk but not by cmyk, and a comma before the
// alpha works in cmyk but not after spaced device-cmyk components.
INSTANTIATE_TEST_SUITE_P(Cmyk, ColorParseTest,
    ::testing::Values(Case{"cmyk(0%, 100%, 100%, 0%)", "#FF0000", "cmyk"}, Case{"cmyk(0, 1, 1, 0)", "#FF0000", "cmyk"},
        Case{"cmyk(0 1 1 0 / 50%)", "#FFFCFC80", "cmyk"}, Case{"cmyk(0, 100, 100, 0, 0.5)", "#FF000080", "cmyk"},
        Case{"cmyk(0 0 0 50)", "#808080", "cmyk"}, Case{"cmyk(none 0 0 0)", nullptr, nullptr},
        Case{"device-cmyk(0 100% 100% 0 / 50%)", "#FF000080", "device-cmyk"},
        Case{"device-cmyk(0, 1, 1, 0)", "#FF0000", "device-cmyk"},
        Case{"device-cmyk(none none none 100%)", "#000000", "device-cmyk"},
        Case{"device-cmyk(0 1 1 0, 0.5)", nullptr, nullptr}, Case{"device-cmyk(0 1.2.3 1 0)", nullptr, nullptr}));

// Lab-family hex texts were worked out independently from the conversion
// formulas (CIE Lab against D65 without adaptation, Display P3, truncated sRGB).
INSTANTIATE_TEST_SUITE_P(LabFamily, ColorParseTest,
    ::testing::Values(Case{"lab(0 0 0)", "#000000", "lab"}, Case{"oklab(0 0 0)", "#000000", "oklab"},
        Case{"lab(none none none / none)", "#00000000", "lab"}, Case{"lab(0 0 0 / 1)", "#000000FF", "lab"},
        Case{"lab(100 0 0)", "#FFFFFF", "lab"}, Case{"oklab(1 0 0)", "#FFFFFF", "oklab"},
        Case{"lab(50 40 30);", "#BE5746", "lab"}, Case{"lab(50% 40 30)", "#BE5746", "lab"},
        Case{"LAB(50 40 30)", "#BE5746", "lab"}, Case{"lab(50, 40, 30)", nullptr, nullptr},
        Case{"lab(50 40% 30)", nullptr, nullptr}, Case{"lab(50 4-2 30)", nullptr, nullptr},
        Case{"lab(50 - 30)", nullptr, nullptr}, Case{"lab(. 40 30)", nullptr, nullptr},
        Case{"lch(60 40 180)", "#03A28F", "lch"}, Case{"lch(60 40 180deg)", "#03A28F", "lch"},
        Case{"lch(60 40 0.5turn)", "#03A28F", "lch"}, Case{"lch(60% 40 180 / 50%)", "#03A28F80", "lch"},
        Case{"lch(60 40% 180)", nullptr, nullptr}, Case{"oklab(0.5 0.1 0.1)", "#A14102", "oklab"},
        Case{"oklab(50% 0.1 0.1)", "#A14102", "oklab"}, Case{"oklch(0.7 0.15 30)", "#EC7664", "oklch"},
        Case{"oklch(70% 0.15 30deg / 0.5)", "#EC766480", "oklch"}, Case{"oklch(0.7 0.15 -30)", nullptr, nullptr}));

INSTANTIATE_TEST_SUITE_P(ColorFunction, ColorParseTest,
    ::testing::Values(Case{"color(srgb 1 0 0)", "#FF0000", "color"}, Case{"COLOR(SRGB 100% 50% 0%)", "#FF8000", "color"},
        Case{"color(srgb 1 0 0 / 50%)", "#FF000080", "color"}, Case{"color(srgb 1 0 0 / 2)", "#FF0000FF", "color"},
        Case{"color(srgb 1 0 0 / none)", "#FF000000", "color"}, Case{"color(srgb 2 -1 0.5)", "#FF0080", "color"},
        Case{"color(srgb none none none)", "#000000", "color"}, Case{"color(srgb 0.5 0.5 0.5)", "#808080", "color"},
        Case{"color(srgb 1.2.3 0 0)", nullptr, nullptr}, Case{"color(hsl 1 0 0)", nullptr, nullptr},
        Case{"color(srgb, 1, 0, 0)", nullptr, nullptr}, Case{"color(srgb-linear 0.5 0.5 0.5)", "#BCBCBC", "color"},
        Case{"color(xyz 0.9504559270516716 1 1.0890577507598784)", "#FFFFF4", "color"},
        Case{"color(xyz-d65 0 0 0)", "#000000", "color"}, Case{"color(xyz-d50 0 0 0)", "#000000", "color"},
        Case{"color(prophoto-rgb 0.5 0.5 0.5)", "#929292", "color"}, Case{"color(rec2020 0.5 0.5 0.5)", "#8B8B8B", "color"},
        Case{"color(display-p3 0.5 0.5 0.5)", "#808080", "color"}, Case{"color(display-p3 1 0 0)", "#FF0000", "color"},
        Case{"color(a98-rgb 1 1 1)", "#FFFFFF", "color"}, Case{"color(xyz-d50 0.9642 1 0.8249)", "#FFFFFF", "color"}));

// Names are case-sensitive here. SwiftUI keeps a written opacity of 1 as FF and ignores an
// unreadable one, whereas UIColor and NSColor require a readable alpha and drop it once it rounds
// to 255: 0.999 * 255 = 254.7 disappears, 0.998 * 255 = 254.49 stays as FE. Fractional channels
// are clamped and hue 1.5 wraps to 0.5, but the Flutter byte values, decimal or 0x, are refused
// above 255.
INSTANTIATE_TEST_SUITE_P(CodeInitialisers, ColorParseTest,
    ::testing::Values(Case{"Color(red: 1, green: 0.5, blue: 0)", "#FF8000", "swiftui"},
        Case{"Color(red: 2, green: 0, blue: 0)", "#FF0000", "swiftui"},
        Case{"Color(.displayP3, red: 1, green: 0, blue: 0, opacity: 0.5)", "#FF000080", "swiftui"},
        Case{"Color(red: 1, green: 0, blue: 0, opacity: 1)", "#FF0000FF", "swiftui"},
        Case{"Color(red: 1, green: 0, blue: 0, opacity: 1.2.3)", "#FF0000", "swiftui"},
        Case{"Color(red: 1, green: 0, blue: 0,)", "#FF0000", "swiftui"},
        Case{"Color(red: 1, green: 0, blue: 0);", nullptr, nullptr},
        Case{"color(red: 1, green: 0, blue: 0)", nullptr, nullptr},
        Case{"Color(red: 1.2.3, green: 0, blue: 0)", nullptr, nullptr},
        Case{"Color(hue: 0.5, saturation: 1, brightness: 1)", "#00FFFF", "swiftui"},
        Case{"Color(hue: 0.6, saturation: 0.5, brightness: 0.8)", "#668FCC", "swiftui"},
        Case{"Color(hue: 1.5, saturation: 1, brightness: 2)", "#00FFFF", "swiftui"},
        Case{"Color(white: 0.5)", "#808080", "swiftui"}, Case{"Color(white: 0.5, opacity: 0.25)", "#80808040", "swiftui"},
        Case{"UIColor(red: 1, green: 0.5, blue: 0, alpha: 1)", "#FF8000", "uicolor"},
        Case{"NSColor(red: 1, green: 0, blue: 0, alpha: 0.5)", "#FF000080", "nscolor"},
        Case{"UIColor(red: 1, green: 0, blue: 0, alpha: 0.999)", "#FF0000", "uicolor"},
        Case{"UIColor(red: 1, green: 0, blue: 0, alpha: 0.998)", "#FF0000FE", "uicolor"},
        Case{"UIColor(red: 1, green: 0, blue: 0)", nullptr, nullptr},
        Case{"UIColor(red: 1, green: 0, blue: 0, alpha: 1.2.3)", nullptr, nullptr},
        Case{"NSColor(white: 0.2, alpha: 1)", "#333333", "nscolor"},
        Case{"UIColor(white: 1, alpha: 0)", "#FFFFFF00", "uicolor"},
        Case{"NSColor(hue: 0, saturation: 1, brightness: 1, alpha: 1,)", "#FF0000", "nscolor"},
        Case{"uicolor(white: 1, alpha: 1)", nullptr, nullptr},
        Case{"Color.fromARGB(255, 66, 165, 245)", "#42A5F5", "flutter-argb"},
        Case{"Color.fromARGB(0x80, 0xFF, 0x00, 0x00)", "#FF000080", "flutter-argb"},
        Case{"Color.fromARGB(0xFF, 256, 0, 0)", nullptr, nullptr}, Case{"Color.fromARGB(255, FF, 0, 0)", nullptr, nullptr},
        Case{"Color.fromARGB(0x, 0, 0, 0)", nullptr, nullptr}, Case{"Color.fromARGB(0x0x1, 0, 0, 0)", nullptr, nullptr},
        Case{"Color.fromARGB(99999999999999999999, 0, 0, 0)", nullptr, nullptr},
        Case{"Color.fromRGBO(66, 165, 245, 1.0)", "#42A5F5", "flutter-rgbo"},
        Case{"Color.fromRGBO(66, 165, 245, 0.5)", "#42A5F580", "flutter-rgbo"},
        Case{"Color.fromRGBO(300, 0, 0, 1)", nullptr, nullptr},
        Case{"Color.fromRGBO(66, 165, 245, 1.2.3)", nullptr, nullptr},
        Case{"new THREE.Color(1, 0.5, 0)", "#FF8000", "three"}, Case{"THREE.Color(2, 0, 0)", "#FF0000", "three"},
        Case{"THREE.Color(1, 0, 0, 1)", nullptr, nullptr}));

// Texts that more than one recogniser could take: the order decides.
INSTANTIATE_TEST_SUITE_P(Order, ColorParseTest,
    ::testing::Values(Case{"rgb(1, 2, 3)", "#010203", "rgb"}, Case{"rgb(1 2 3 / 0.5)", "#01020380", "rgb"},
        Case{"Color(0x80FF0000)", "#FF000080", "compose"}, Case{"color(srgb 0 0 1)", "#0000FF", "color"},
        Case{"  Color(white: 1)\n", "#FFFFFF", "swiftui"}, Case{"#c0ffee", "#C0FFEE", "hex"},
        Case{"c0ffee", nullptr, nullptr}, Case{"The colour is #ff0000", nullptr, nullptr}, Case{"", nullptr, nullptr}));

// Numbers far beyond a double's range read as the largest finite one and
// never reach a byte conversion undefined: huge fractions clamp, huge hues
// wrap or leave no colour, and Lab coordinates whose arithmetic overflows to
// infinity give no match.
const std::string hugeDigits(400, '9');
// This is 1e-401, which reads as zero.
const std::string tinyFraction = "0." + std::string(400, '0') + "1";
const std::string hugeRed = "Color(red: " + hugeDigits + ", green: 0, blue: 0)";
const std::string tinyRed = "Color(red: " + tinyFraction + ", green: 0, blue: 0)";
// The largest double is a whole number, so wrapping it leaves hue 0, red.
const std::string hugeHue = "Color(hue: " + hugeDigits + ", saturation: 1, brightness: 1)";
// The many zeros lengthen the hue without changing it from 0.5, cyan. The huge alpha clamps to 1
// and is therefore dropped.
const std::string longUIHue =
    "UIColor(hue: 0.5" + std::string(400, '0') + ", saturation: 1, brightness: 1, alpha: " + hugeDigits + ")";
// Refused like any other rgb percentage above 100.
const std::string hugeRgb = "rgb(" + hugeDigits + "%, 0, 0)";
// Cyan ink clamps to full, leaving red at 0, and the alpha clamps to FF.
const std::string hugeCmyk = "device-cmyk(" + hugeDigits + "% 0 0 0 / " + hugeDigits + ")";
const std::string hugeLab = "lab(" + hugeDigits + " 0 0)";
// In contrast to the huge lightness above, this still yields a colour, with green at FF and the
// other channels at 00.
const std::string hugeLabA = "lab(50 -" + hugeDigits + " 0)";
// Turns are multiplied by 360, which takes the largest double to infinity.
const std::string hugeLchHue = "lch(50 40 " + hugeDigits + "turn)";
const std::string hugeOklch = "oklch(0.5 " + hugeDigits + " 30)";
// Opposite signs drive the channels to opposite ends: FF, 00, FF.
const std::string hugeColor = "color(xyz " + hugeDigits + " -" + hugeDigits + " " + hugeDigits + "%)";

INSTANTIATE_TEST_SUITE_P(HugeNumbers, ColorParseTest,
    ::testing::Values(Case{hugeRed.c_str(), "#FF0000", "swiftui"}, Case{tinyRed.c_str(), "#000000", "swiftui"},
        Case{hugeHue.c_str(), "#FF0000", "swiftui"}, Case{longUIHue.c_str(), "#00FFFF", "uicolor"},
        Case{hugeRgb.c_str(), nullptr, nullptr}, Case{hugeCmyk.c_str(), "#00FFFFFF", "device-cmyk"},
        Case{hugeLab.c_str(), nullptr, nullptr}, Case{hugeLabA.c_str(), "#00FF00", "lab"},
        Case{hugeLchHue.c_str(), nullptr, nullptr}, Case{hugeOklch.c_str(), nullptr, nullptr},
        Case{hugeColor.c_str(), "#FF00FF", "color"}));

TEST(ColorBareHexTest, acceptsBareDigitsButNotHexWords)
{
    // Exactly six or eight digits are accepted, with whitespace around them ignored. Words spelled
    // from the letters a to f alone, such as facade, are refused, while c0ffee passes because it
    // contains a digit. A leading # is refused here, although parse accepts it.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"c0ffee", "#C0FFEE"},
        {" c0ffee12\n", "#C0FFEE12"},
        {"DEFACE", nullptr},
        {"facade", nullptr},
        {"Deeded", nullptr},
        {"#c0ffee", nullptr},
        {"c0ffe", nullptr},
        {"c0ffeeee1", nullptr},
        {"c0ffeg", nullptr},
        {"", nullptr},
    };
    for (const auto& [input, hex] : cases) {
        const std::optional<ColorMatch> match = ColorFormatter::parseBareHex(QString::fromLatin1(input));
        if (!hex) {
            EXPECT_FALSE(match.has_value()) << input;
            continue;
        }
        // Fatal, unlike the check above, because the next line dereferences the match.
        ASSERT_TRUE(match.has_value()) << input;
        EXPECT_EQ(*match, (ColorMatch{QString::fromLatin1(hex), QStringLiteral("hex")})) << input;
    }
}

// Guards the rule that parse can run on several threads at once without one call affecting
// another.
TEST(ColorParseConcurrencyTest, parsesAlikeOnManyThreads)
{
    QStringList texts;
    // Each round adds two different notations, 128 texts in total, so different recognisers
    // overlap in time.
    for (int i = 0; i < 64; ++i)
        texts << QStringLiteral("oklch(0.7 0.15 %1)").arg(i) << QStringLiteral("Color.fromRGBO(%1, 0, 0, 1)").arg(i);
    // The mapped results come back in input order whichever thread finishes first, so they can be
    // compared by index.
    const QList<std::optional<ColorMatch>> parallel = QtConcurrent::blockingMapped(texts, &ColorFormatter::parse);
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(parallel[i], ColorFormatter::parse(texts[i])) << texts[i].toStdString();
}
} // namespace
