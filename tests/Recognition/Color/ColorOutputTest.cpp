/*
 * Checks how a hex colour is written out in each notation. One parameterised test takes its rows
 * from three tables, for opaque, translucent and unreadable colours, and compares the complete
 * text. Further tests cover the steps that output rests on: trimming decimals, mapping formats to
 * names and back, and turning hex digits into fractions.
 */
#include "Recognition/Color/ColorFormatter.h"

#include <gtest/gtest.h>

namespace {
using Format = ColorFormatter::Format;

struct Row {
    const char* hex;
    Format format;
    const char* expected; // nullptr: the colour cannot be read
};

// GoogleTest finds this function by argument type and uses it to describe a row in its output;
// without it the row would be dumped as raw bytes.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.hex << " as " << ColorFormatter::rawValue(row.format).toStdString();
}

class ColorFormatTest : public ::testing::TestWithParam<Row> { };

TEST_P(ColorFormatTest, writesTheColour)
{
    const Row& row = GetParam();
    const std::optional<QString> text = ColorFormatter::format(QString::fromLatin1(row.hex), row.format);
    if (!row.expected) {
        // The streamed part is evaluated only when the expectation fails, which means text holds a
        // value, so the dereference is valid.
        EXPECT_FALSE(text.has_value()) << text->toStdString();
        return;
    }
    ASSERT_TRUE(text.has_value());
    // Comparing a std::string with a char pointer compares contents, not addresses.
    EXPECT_EQ(text->toStdString(), row.expected);
}

// For #3366CC the channels are 0.2, 0.4 and 0.8. HSL lightness is (0.8 + 0.2) / 2 = 50% and the
// hue is 60 * (4 + (0.2 - 0.4) / 0.6) = 220; HWB takes whiteness 0.2 and blackness 1 - 0.8. An
// alpha of FF counts as opaque and is left out, and surrounding whitespace is ignored. Greys still
// print a hue, and tiny negative values print as -0, so these texts depend on the exact
// arithmetic.
INSTANTIATE_TEST_SUITE_P(Opaque, ColorFormatTest,
    ::testing::Values(Row{"#3366CC", Format::hex, "#3366CC"}, Row{"#3366CC", Format::rgb, "rgb(51, 102, 204)"},
        Row{"#3366CC", Format::hsl, "hsl(220, 60%, 50%)"}, Row{"#3366CC", Format::hwb, "hwb(220 20% 20%)"},
        Row{"#3366CC", Format::lab, "lab(45 18.7 -57.8)"}, Row{"#3366CC", Format::lch, "lch(45 60.8 287.9)"},
        Row{"#3366CC", Format::oklab, "oklab(0.53 -0.0225 -0.1664)"},
        Row{"#3366CC", Format::oklch, "oklch(0.53 0.1679 262.3)"},
        Row{"#3366CC", Format::swiftUI, "Color(red: 0.2, green: 0.4, blue: 0.8)"},
        Row{"#3366CC", Format::nsColor, "NSColor(red: 0.2, green: 0.4, blue: 0.8, alpha: 1)"},
        Row{"#3366CC", Format::uiColor, "UIColor(red: 0.2, green: 0.4, blue: 0.8, alpha: 1)"},
        Row{" #3366ccff\n", Format::hex, "#3366CC"}, Row{"#3366CCFF", Format::rgb, "rgb(51, 102, 204)"},
        Row{"#FF0000", Format::hex, "#FF0000"}, Row{"#FF0000", Format::rgb, "rgb(255, 0, 0)"},
        Row{"#FF0000", Format::hsl, "hsl(0, 100%, 50%)"}, Row{"#FF0000", Format::hwb, "hwb(0 0% 0%)"},
        Row{"#FF0000", Format::lab, "lab(53.2 80.1 67.2)"}, Row{"#FF0000", Format::lch, "lch(53.2 104.6 40)"},
        Row{"#FF0000", Format::oklab, "oklab(0.63 0.2248 0.1258)"}, Row{"#FF0000", Format::oklch, "oklch(0.63 0.2576 29.2)"},
        Row{"#FF0000", Format::swiftUI, "Color(red: 1, green: 0, blue: 0)"},
        Row{"#FF00FF", Format::hsl, "hsl(300, 100%, 50%)"}, Row{"#FF0080", Format::hsl, "hsl(330, 100%, 50%)"},
        Row{"#808080", Format::hsl, "hsl(0, 0%, 50%)"}, Row{"#808080", Format::hwb, "hwb(0 50% 50%)"},
        Row{"#808080", Format::lab, "lab(53.6 0 0)"}, Row{"#808080", Format::lch, "lch(53.6 0 80)"},
        Row{"#FFFFFF", Format::lab, "lab(100 0 0)"}, Row{"#FFFFFF", Format::oklab, "oklab(1 -0 -0.0001)"},
        Row{"#FFFFFF", Format::oklch, "oklch(1 0.0001 0)"}, Row{"#000000", Format::hwb, "hwb(0 0% 100%)"},
        Row{"#000000", Format::lab, "lab(0 0 0)"}, Row{"#000000", Format::oklch, "oklch(0 0 0)"}));

// Alpha 80 is 128 / 255 = 0.502, written as 0.5. With an alpha, rgb and hsl change from commas to
// spaces and a slash, and SwiftUI gains an opacity argument; NSColor and UIColor carry alpha
// either way. The form depends on the alpha itself, not on its rounded text: FE is 254 / 255 =
// 0.996, which prints as 1 but still gets an opacity.
INSTANTIATE_TEST_SUITE_P(Translucent, ColorFormatTest,
    ::testing::Values(Row{"#3366CC80", Format::hex, "#3366CC80"}, Row{"#3366CC80", Format::rgb, "rgb(51 102 204 / 0.5)"},
        Row{"#3366CC80", Format::hsl, "hsl(220 60% 50% / 0.5)"}, Row{"#3366CC80", Format::hwb, "hwb(220 20% 20% / 0.5)"},
        Row{"#3366CC80", Format::lab, "lab(45 18.7 -57.8 / 0.5)"}, Row{"#3366CC80", Format::lch, "lch(45 60.8 287.9 / 0.5)"},
        Row{"#3366CC80", Format::oklab, "oklab(0.53 -0.0225 -0.1664 / 0.5)"},
        Row{"#3366CC80", Format::oklch, "oklch(0.53 0.1679 262.3 / 0.5)"},
        Row{"#3366CC80", Format::swiftUI, "Color(red: 0.2, green: 0.4, blue: 0.8, opacity: 0.5)"},
        Row{"#3366CC80", Format::nsColor, "NSColor(red: 0.2, green: 0.4, blue: 0.8, alpha: 0.5)"},
        Row{"#3366CC80", Format::uiColor, "UIColor(red: 0.2, green: 0.4, blue: 0.8, alpha: 0.5)"},
        Row{"#00000000", Format::rgb, "rgb(0 0 0 / 0)"},
        Row{"#FFFFFFFE", Format::swiftUI, "Color(red: 1, green: 1, blue: 1, opacity: 1)"}));

// Bad length, a missing or doubled #, a digit that is not hexadecimal and empty input give no
// value, whichever format is asked for.
INSTANTIATE_TEST_SUITE_P(Unreadable, ColorFormatTest,
    ::testing::Values(Row{"3366CC", Format::hex, nullptr}, Row{"#3366C", Format::rgb, nullptr},
        Row{"#3366CC8", Format::rgb, nullptr}, Row{"#12zz56", Format::rgb, nullptr}, Row{"##3366CC", Format::rgb, nullptr},
        Row{"", Format::hex, nullptr}));

TEST(ColorFormatDecimalTest, dropsTrailingZerosAndKeepsThePoint)
{
    // 0.125 and -57.75 are exact in binary, so they are true ties and go to the even digit: 0.12
    // and -57.8. With no decimals, the zero of 10 belongs to the number and must not be trimmed.
    const std::vector<std::tuple<double, int, const char*>> cases{
        {0.5, 2, "0.5"},
        {1.0, 2, "1"},
        {45.0, 1, "45"},
        {-0.00001, 2, "-0"},
        {0.125, 2, "0.12"},
        {10.0, 0, "10"},
        {287.94, 1, "287.9"},
        {-57.75, 1, "-57.8"},
        {0.16794, 4, "0.1679"},
    };
    for (const auto& [value, places, expected] : cases)
        EXPECT_EQ(ColorFormatter::formatDecimal(value, places).toStdString(), expected) << value;
}

TEST(ColorFormatNamesTest, rawValuesAndDisplayNamesFollowDeclarationOrder)
{
    QStringList raw;
    QStringList display;
    for (Format format : ColorFormatter::allFormats()) {
        raw << ColorFormatter::rawValue(format);
        display << ColorFormatter::displayName(format);
        // Raw values must lead back to the same format.
        EXPECT_EQ(ColorFormatter::formatFromRawValue(raw.last()), format);
    }
    EXPECT_EQ(raw.join(u','), QStringLiteral("hex,rgb,hsl,hwb,lab,lch,oklab,oklch,swiftUI,nsColor,uiColor"));
    EXPECT_EQ(display.join(u','), QStringLiteral("Hex,RGB,HSL,HWB,LAB,LCH,OKLab,OKLCH,SwiftUI,NSColor,UIColor"));
    // The lookup is case-sensitive and does not accept display names.
    EXPECT_FALSE(ColorFormatter::formatFromRawValue(QStringLiteral("swiftui")).has_value());
    EXPECT_FALSE(ColorFormatter::formatFromRawValue(QStringLiteral("Hex")).has_value());
    EXPECT_FALSE(ColorFormatter::formatFromRawValue(QString()).has_value());
}

TEST(ColorRgbaFromHexTest, readsSixAndEightDigits)
{
    const std::optional<ColorFormatter::Rgba> opaque = ColorFormatter::rgbaFromHex(QStringLiteral("#FF8000"));
    ASSERT_TRUE(opaque.has_value());
    EXPECT_DOUBLE_EQ(opaque->red, 1.0);
    // 0x80 is 128, so the fraction is slightly above one half.
    EXPECT_DOUBLE_EQ(opaque->green, 128.0 / 255.0);
    EXPECT_DOUBLE_EQ(opaque->blue, 0.0);
    EXPECT_DOUBLE_EQ(opaque->alpha, 1.0);
    const std::optional<ColorFormatter::Rgba> translucent = ColorFormatter::rgbaFromHex(QStringLiteral("#ff800080"));
    ASSERT_TRUE(translucent.has_value());
    EXPECT_DOUBLE_EQ(translucent->alpha, 128.0 / 255.0);
}
} // namespace
