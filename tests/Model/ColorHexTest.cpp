/*
 * Checks the conversion between colours and hex text in both directions. Writing gives # and six
 * uppercase digits; reading gives an optional that stays empty for text it rejects.
 */
#include "Model/ColorHex.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ColorHex, WritesTruncatedClampedSrgbComponents)
{
    EXPECT_EQ(ColorHex::hexString(QColor::fromRgbF(1, 0, 0)), QStringLiteral("#FF0000"));
    // Components are cut, not rounded: 0.5 x 255 = 127.5 becomes 127, which is 7F.
    EXPECT_EQ(ColorHex::hexString(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), QStringLiteral("#7F7F7F"));
    EXPECT_EQ(ColorHex::hexString(QColor()), QStringLiteral("#000000"));
    EXPECT_EQ(ColorHex::hexString(1.2, -0.1, 0.5), QStringLiteral("#FF007F"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity is not clamped to FF like 1.2 above; a component that is not finite is written as
    // 00.
    EXPECT_EQ(ColorHex::hexString(nan, inf, -inf), QStringLiteral("#000000"));
    // Cutting turns a product just below a whole number into the next lower byte, so each of the
    // 256 values is tried.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(
            ColorHex::hexString(v / 255.0, 0, 0), QStringLiteral("#%1").arg(v, 2, 16, QLatin1Char('0')).toUpper() + "0000");
}

TEST(ColorHex, ReadsSixOrEightDigits)
{
    const QColor orange = QColor::fromRgbF(1.0f, 128 / 255.0f, 0.0f, 1.0f);
    for (const char* text : {"#FF8000", "FF8000", "##FF8000", "  #ff8000\n"})
        EXPECT_EQ(ColorHex::colorFromHex(QString::fromLatin1(text)), orange) << text;
    const auto translucent = ColorHex::colorFromHex(QStringLiteral("#FF800080"));
    ASSERT_TRUE(translucent);
    EXPECT_EQ(translucent->alpha(), 128);
    EXPECT_EQ(translucent->rgb(), orange.rgb());
    // "0x123456" and "#-12345" have eight and six characters after any #, so a length check alone
    // would let them pass.
    for (const char* text : {"#F80", "#FF80", "#FF80001", "", "#GG0000", "0x123456", "12zz56", "#-12345"})
        EXPECT_FALSE(ColorHex::colorFromHex(QString::fromLatin1(text))) << text;
    // Written again, every read colour comes back unchanged.
    for (int v = 0; v < 256; ++v) {
        const QString hex = QStringLiteral("#%1%1%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        EXPECT_EQ(ColorHex::hexString(*ColorHex::colorFromHex(hex)), hex);
    }
}
