/*
 * Checks colour conversions by sending white through several spaces, comparing known values and
 * testing the transfer curves on both sides of zero. Results are compared channel by channel
 * within an absolute tolerance.
 */
#include "Platform/Core/ColorSpaces.h"

#include <gtest/gtest.h>

namespace {
void expectNear(const ColorSpaces::Triple& actual, const ColorSpaces::Triple& expected, double tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

TEST(ColorSpacesTest, theD65WhiteIsWhiteInEverySpace)
{
    expectNear(ColorSpaces::displayP3FromLab(100, 0, 0), {1, 1, 1}, 1e-12);
    // With zero chroma the hue of 123 must have no effect.
    expectNear(ColorSpaces::displayP3FromLCH(100, 0, 123), {1, 1, 1}, 1e-12);
    expectNear(ColorSpaces::displayP3FromOKLab(1, 0, 0), {1, 1, 1}, 1e-6);
    expectNear(ColorSpaces::srgbFromDisplayP3({1, 1, 1}), {1, 1, 1}, 1e-12);
    expectNear(ColorSpaces::srgbFromAdobeRGB({1, 1, 1}), {1, 1, 1}, 1e-12);
    expectNear(ColorSpaces::xyzD65FromRec2020({1, 1, 1}), {0.9504559270516716, 1, 1.0890577507598784}, 1e-12);
}

// Reference values from the CSS Color 4 conversion code.
TEST(ColorSpacesTest, convertsKnownColours)
{
    // Display P3 red lies outside sRGB, so channels above 1 and below 0 must come back unclamped.
    expectNear(ColorSpaces::srgbFromDisplayP3({1, 0, 0}), {1.0930663624, -0.2267419736, -0.1501345809}, 1e-9);
    expectNear(
        ColorSpaces::displayP3FromOKLCH(0.7, 0.15, 30), ColorSpaces::displayP3FromOKLab(0.7, 0.1299038106, 0.075), 1e-9);
    expectNear(ColorSpaces::displayP3FromLab(0, 0, 0), {0, 0, 0}, 1e-15);
}

TEST(ColorSpacesTest, extendedCurvesMirrorNegativeValues)
{
    EXPECT_DOUBLE_EQ(ColorSpaces::srgbEncodeExtended(-0.5), -ColorSpaces::srgbEncode(0.5));
    // The plain curve continues its linear part below zero, giving -6.46; the extended one gives
    // about -0.735.
    EXPECT_DOUBLE_EQ(ColorSpaces::srgbEncode(-0.5), -0.5 * 12.92);
    EXPECT_NEAR(ColorSpaces::srgbDecodeExtended(ColorSpaces::srgbEncodeExtended(-0.3)), -0.3, 1e-12);
    EXPECT_NEAR(ColorSpaces::srgbEncode(0.214041140), 0.5, 1e-9);
}
} // namespace
