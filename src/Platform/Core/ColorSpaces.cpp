/*
 * Converts colours between Lab, OKLab, their polar forms and several RGB spaces by way of CIE XYZ.
 * RGB input is first made linear with its own curve, matrices then carry it through XYZ, and the
 * Display P3 and sRGB results are encoded with the sRGB curve. The XYZ and linear functions stop
 * earlier and can be chained, as from ProPhoto through D50 and D65 to linear sRGB. Nothing is
 * clamped, so a colour outside the target gamut comes out below 0 or above 1. The functions share
 * only constants.
 */
#include "Platform/Core/ColorSpaces.h"

#include <cmath>
#include <numbers>

namespace {
using Triple = ColorSpaces::Triple;
using Matrix = std::array<Triple, 3>;

// The matrix is stored by rows and v is a column: out[0] comes from m[0] alone.
Triple multiply(const Matrix& m, const Triple& v)
{
    Triple out{};
    for (int row = 0; row < 3; ++row)
        out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    return out;
}

// The D65 white of CSS Color 4 (x 0.3127, y 0.3290), Y = 1.
constexpr double whiteX = 0.9504559270516716;
constexpr double whiteZ = 1.0890577507598784;
// The XYZ ratio at which Lab changes from a cube root to a straight line, about 0.008856. Its
// product with labKappa is exactly 8, the lightness at the same point.
constexpr double labEpsilon = 216.0 / 24389.0;
constexpr double labKappa = 24389.0 / 27.0;

// CSS Color 4 matrices, written as the exact fractions its sample code uses so
// that a forward and a backward conversion cancel to rounding noise.
constexpr Matrix xyzToLinearP3{{
    {446124.0 / 178915.0, -333277.0 / 357830.0, -72051.0 / 178915.0},
    {-14852.0 / 17905.0, 63121.0 / 35810.0, 423.0 / 17905.0},
    {11844.0 / 330415.0, -50337.0 / 660830.0, 316169.0 / 330415.0},
}};
constexpr Matrix linearP3ToXYZ{{
    {608311.0 / 1250200.0, 189793.0 / 714400.0, 198249.0 / 1000160.0},
    {35783.0 / 156275.0, 247089.0 / 357200.0, 198249.0 / 2500400.0},
    {0.0, 32229.0 / 714400.0, 5220557.0 / 5000800.0},
}};
constexpr Matrix xyzToLinearSRGB{{
    {12831.0 / 3959.0, -329.0 / 214.0, -1974.0 / 3959.0},
    {-851781.0 / 878810.0, 1648619.0 / 878810.0, 36519.0 / 878810.0},
    {705.0 / 12673.0, -2585.0 / 12673.0, 705.0 / 667.0},
}};
constexpr Matrix linearA98ToXYZ{{
    {573536.0 / 994567.0, 263643.0 / 1420810.0, 187206.0 / 994567.0},
    {591459.0 / 1989134.0, 6239551.0 / 9945670.0, 374412.0 / 4972835.0},
    {53769.0 / 1989134.0, 351524.0 / 4972835.0, 4929758.0 / 4972835.0},
}};
constexpr Matrix linearRec2020ToXYZ{{
    {63426534.0 / 99577255.0, 20160776.0 / 139408157.0, 47086771.0 / 278816314.0},
    {26158966.0 / 99577255.0, 472592308.0 / 697040785.0, 8267143.0 / 139408157.0},
    {0.0, 19567812.0 / 697040785.0, 295819943.0 / 278816314.0},
}};

// OKLab to D65 XYZ through LMS, with the values of CSS Color 4.
constexpr Matrix oklabToLMS{{
    {0.9999999984505198, 0.39633779217376786, 0.2158037580607588},
    {1.0000000088817609, -0.10556134232365635, -0.06385417477170591},
    {1.0000000546724108, -0.08948418209496575, -1.2914855378640917},
}};
constexpr Matrix lmsToXYZ{{
    {1.2268798733741557, -0.5578149965554813, 0.28139105017721583},
    {-0.04057576262431372, 1.1122868293970594, -0.07171106666151701},
    {-0.07637294974672142, -0.4214933239627914, 1.5869240244272418},
}};

// color() keeps the seven-digit sRGB and Bradford matrices of its source
// material; their results differ from the fractions above in the last digits.
constexpr Matrix xyzToLinearSRGBSevenDigit{{
    {3.2404542, -1.5371385, -0.4985314},
    {-0.969266, 1.8760108, 0.041556},
    {0.0556434, -0.2040259, 1.0572252},
}};
constexpr Matrix bradfordD50ToD65{{
    {0.9555766, -0.0230393, 0.0631636},
    {-0.0282895, 1.0099416, 0.0210077},
    {0.0122982, -0.020483, 1.3299098},
}};
constexpr Matrix linearProPhotoToXYZD50{{
    {0.7977604896723027, 0.13518583717574031, 0.0313493495815248},
    {0.2880711282292934, 0.7118432178101014, 0.00008565396060525902},
    {0.0, 0.0, 0.8251046025104601},
}};

// Undoes Lab's compression: 0.5 gives 0.125 by the cube, while 16/116 has a cube below labEpsilon
// and gives 0 by the line. Smaller values turn negative rather than stopping at 0.
double labInverse(double f)
{
    const double cube = f * f * f;
    return cube > labEpsilon ? cube : (116.0 * f - 16.0) / labKappa;
}

// Lightness runs from 0 to 100. Neutral colours fall on the D65 white: 100, 0, 0 makes all three
// factors 1 and returns (whiteX, 1, whiteZ).
Triple xyzFromLab(double lightness, double a, double b)
{
    const double fy = (lightness + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    // At lightness 8 both branches meet: 24/116 cubed and 8 / labKappa are each about 0.008856.
    const double y = lightness > 8.0 ? fy * fy * fy : lightness / labKappa;
    return {labInverse(fx) * whiteX, y, labInverse(fz) * whiteZ};
}

// Lightness runs from 0 to 1 here, not to 100. Cubing undoes OKLab's cube root and keeps the sign,
// so negative LMS values need no special case.
Triple xyzFromOKLab(double lightness, double a, double b)
{
    Triple lms = multiply(oklabToLMS, {lightness, a, b});
    for (double& v : lms)
        v = v * v * v;
    return multiply(lmsToXYZ, lms);
}

// Display P3 shares the transfer curve of sRGB, so only the matrix differs from
// encodedSRGBFromXYZ.
Triple encodedP3FromXYZ(const Triple& xyz)
{
    Triple rgb = multiply(xyzToLinearP3, xyz);
    for (double& v : rgb)
        v = ColorSpaces::srgbEncodeExtended(v);
    return rgb;
}

Triple encodedSRGBFromXYZ(const Triple& xyz)
{
    Triple rgb = multiply(xyzToLinearSRGB, xyz);
    for (double& v : rgb)
        v = ColorSpaces::srgbEncodeExtended(v);
    return rgb;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}
} // namespace

ColorSpaces::Triple ColorSpaces::displayP3FromLab(double lightness, double a, double b)
{
    return encodedP3FromXYZ(xyzFromLab(lightness, a, b));
}

// The hue is in degrees. Chroma 50 at hue 90 is a = 0, b = 50.
ColorSpaces::Triple ColorSpaces::displayP3FromLCH(double lightness, double chroma, double hue)
{
    return displayP3FromLab(lightness, chroma * std::cos(radians(hue)), chroma * std::sin(radians(hue)));
}

ColorSpaces::Triple ColorSpaces::displayP3FromOKLab(double lightness, double a, double b)
{
    return encodedP3FromXYZ(xyzFromOKLab(lightness, a, b));
}

ColorSpaces::Triple ColorSpaces::displayP3FromOKLCH(double lightness, double chroma, double hue)
{
    return displayP3FromOKLab(lightness, chroma * std::cos(radians(hue)), chroma * std::sin(radians(hue)));
}

// P3 is the wider space: its pure red (1, 0, 0) comes out near (1.093, -0.227, -0.150). Such
// values are kept for the caller to clip or map.
ColorSpaces::Triple ColorSpaces::srgbFromDisplayP3(const Triple& rgb)
{
    Triple linear = rgb;
    for (double& v : linear)
        v = srgbDecodeExtended(v);
    return encodedSRGBFromXYZ(multiply(linearP3ToXYZ, linear));
}

ColorSpaces::Triple ColorSpaces::srgbFromAdobeRGB(const Triple& rgb)
{
    Triple linear = rgb;
    // The power is taken of the magnitude and the sign put back, since std::pow of a negative base
    // with a fractional exponent is NaN: -0.5 becomes about -0.218.
    for (double& v : linear)
        v = std::copysign(std::pow(std::abs(v), 563.0 / 256.0), v);
    return encodedSRGBFromXYZ(multiply(linearA98ToXYZ, linear));
}

// For linear values of 0 and up: 0.002 takes the straight part and gives 0.02584, 0.5 the power
// part and gives about 0.735. A negative value would always take the straight part, so use
// srgbEncodeExtended where one can occur.
double ColorSpaces::srgbEncode(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// Mirrors the curve around 0, so -0.5 gives about -0.735.
double ColorSpaces::srgbEncodeExtended(double linear)
{
    return std::copysign(srgbEncode(std::abs(linear)), linear);
}

double ColorSpaces::srgbDecodeExtended(double encoded)
{
    // The threshold is the encoded side of srgbEncode's: 12.92 * 0.0031308 is about 0.04045. Keep
    // the two in step, or a round trip breaks near it.
    const double magnitude = std::abs(encoded);
    const double linear = magnitude <= 0.04045 ? magnitude / 12.92 : std::pow((magnitude + 0.055) / 1.055, 2.4);
    return std::copysign(linear, encoded);
}

// The result is still linear; encoding it is left to the caller.
ColorSpaces::Triple ColorSpaces::linearSRGBFromXYZD65(const Triple& xyz)
{
    return multiply(xyzToLinearSRGBSevenDigit, xyz);
}

// Adapts the white point: the D50 white, about (0.964, 1, 0.825), lands near the D65 white (0.950,
// 1, 1.089).
ColorSpaces::Triple ColorSpaces::xyzD65FromD50(const Triple& xyz)
{
    return multiply(bradfordD50ToD65, xyz);
}

ColorSpaces::Triple ColorSpaces::xyzD50FromProPhoto(const Triple& rgb)
{
    Triple linear = rgb;
    // The branches meet at 1/32, where both give 1/512. Negative values take the linear one, so
    // std::pow never sees them.
    for (double& v : linear)
        v = v <= 0.03125 ? v * 0.0625 : std::pow(v, 1.8);
    return multiply(linearProPhotoToXYZD50, linear);
}

ColorSpaces::Triple ColorSpaces::xyzD65FromRec2020(const Triple& rgb)
{
    constexpr double alpha = 1.09929682680944;
    constexpr double beta = 0.08124285829863151;
    Triple linear = rgb;
    // Both branches give about 0.01805 at beta, so the curve has no step there; negative values
    // are simply divided by 4.5.
    for (double& v : linear)
        v = v < beta ? v / 4.5 : std::pow((v + alpha - 1.0) / alpha, 1.0 / 0.45);
    return multiply(linearRec2020ToXYZ, linear);
}
