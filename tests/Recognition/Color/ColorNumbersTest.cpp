/*
 * Checks the number readers beneath the colour notations: plain decimals, components, alphas, CMYK
 * values and hues. They share the plain decimal syntax but differ in how they treat none,
 * percentages and unreadable text, which is what the expectations pin down.
 */
#include "Recognition/Color/ColorNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {
TEST(ColorNumbersTest, parseNumberReadsWholePlainDecimals)
{
    // An empty optional marks text that must be refused as a whole, with no partial reading such
    // as 1.2 from "1.2.3". Exponents, a leading plus, spaces and digits outside ASCII are refused
    // too.
    const std::vector<std::pair<const char*, std::optional<double>>> cases{
        {"1", 1.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"-0.25", -0.25},
        {"007", 7.0},
        {"1.2.3", {}},
        {".", {}},
        {"", {}},
        {"-", {}},
        {"4-2", {}},
        {"1e5", {}},
        {"inf", {}},
        {"nan", {}},
        {"+1", {}},
        {" 1", {}},
        {"1%", {}},
        {"\u0661", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ColorNumbers::parseNumber(QString::fromUtf8(text)), expected) << text;
}

TEST(ColorNumbersTest, parseNumberKeepsOutOfRangeNumbersFinite)
{
    // 400 nines exceed the largest double, about 1.8e308, so the result saturates with its sign
    // instead of becoming infinite.
    const QString huge(400, u'9');
    EXPECT_EQ(ColorNumbers::parseNumber(huge), std::numeric_limits<double>::max());
    EXPECT_EQ(ColorNumbers::parseNumber(u'-' + huge), -std::numeric_limits<double>::max());
    EXPECT_EQ(ColorNumbers::parseNumber(huge + QStringLiteral(".5")), std::numeric_limits<double>::max());
    // This is 1e-401, below the smallest positive double, and must read as zero rather than as a
    // failure.
    const std::optional<double> tiny = ColorNumbers::parseNumber(QStringLiteral("0.") + QString(400, u'0') + u'1');
    ASSERT_TRUE(tiny.has_value());
    EXPECT_EQ(*tiny, 0.0);
}

TEST(ColorNumbersTest, componentsAlphasAndCmykValues)
{
    EXPECT_EQ(ColorNumbers::parseComponent(u"NoNe", true, 255), 0.0);
    // The flag says whether the number is a percentage of the last argument: 50 / 100 * 255 =
    // 127.5.
    EXPECT_EQ(ColorNumbers::parseComponent(u"50", true, 255), 127.5);
    EXPECT_EQ(ColorNumbers::parseComponent(u"50", false, 255), 50.0);
    EXPECT_EQ(ColorNumbers::parseComponent(u"x", false, 1), std::nullopt);

    EXPECT_EQ(ColorNumbers::parseAlpha(u"NONE"), 0.0);
    EXPECT_EQ(ColorNumbers::parseAlpha(u"50%"), 0.5);
    // Values above 1 pass through here, so limiting the range is left to the caller. Unreadable
    // alphas become 1, fully opaque.
    EXPECT_EQ(ColorNumbers::parseAlpha(u"2"), 2.0);
    EXPECT_EQ(ColorNumbers::parseAlpha(u"1.2.3"), 1.0);
    EXPECT_EQ(ColorNumbers::parseAlpha(u"%"), 1.0);

    EXPECT_EQ(ColorNumbers::parseCMYKComponent(u"none"), 0.0);
    EXPECT_EQ(ColorNumbers::parseCMYKComponent(u"40%"), 0.4);
    EXPECT_EQ(ColorNumbers::parseCMYKComponent(u"0.4"), 0.4);
    // Unlike an alpha, an unreadable CMYK value has no default.
    EXPECT_EQ(ColorNumbers::parseCMYKComponent(u"x%"), std::nullopt);
}

TEST(ColorNumbersTest, huesConvertTheirUnits)
{
    EXPECT_EQ(ColorNumbers::parseHue(u"90", u""), 90.0);
    EXPECT_EQ(ColorNumbers::parseHue(u"90", u"DEG"), 90.0);
    // The conversion through pi rounds, hence the tolerant comparison. A gradian is 0.9 degrees,
    // so 100 give 90.
    EXPECT_DOUBLE_EQ(*ColorNumbers::parseHue(u"3.141592653589793", u"rad"), 180.0);
    EXPECT_DOUBLE_EQ(*ColorNumbers::parseHue(u"100", u"grad"), 90.0);
    EXPECT_EQ(ColorNumbers::parseHue(u"0.25", u"Turn"), 90.0);
    EXPECT_EQ(ColorNumbers::parseHue(u"none", u"turn"), 0.0);
    EXPECT_EQ(ColorNumbers::parseHue(u"1.2.3", u""), std::nullopt);
}
} // namespace
