/*
 * Turns hue-based and ink-based colour values into bytes or "#RRGGBB" text. The conversions bring
 * any hue into one turn and clamp the other inputs, then leave rounding and hex digits to
 * ColorHexText. HWB builds on the HSL byte conversion, while HSB and CMYK compute their channels
 * directly.
 */
#include "Recognition/Color/ColorModels.h"

#include "Recognition/Color/ColorHexText.h"

#include <algorithm>
#include <cmath>

namespace {
double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}
} // namespace

double ColorModels::wrapDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    // fmod keeps the sign of its input: 750 gives 30, but -30 stays -30 and needs one more turn to
    // become 330.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0)
        wrapped += 360.0;
    return wrapped;
}

double ColorModels::hueToRGB(double p, double q, double t)
{
    // hslToBytes shifts a hue in 0...1 by a third at most, so one turn either way is enough.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6 * t;
    if (t < 1.0 / 2.0)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - t) * 6;
    return p;
}

std::array<int, 3> ColorModels::hslToBytes(double hue, double saturation, double lightness)
{
    const double h = wrapDegrees(hue) / 360.0;
    const double s = clamp01(saturation);
    const double l = clamp01(lightness);
    if (s == 0) {
        const int grey = ColorHexText::byteOf(l);
        return {grey, grey, grey};
    }
    // q is the highest channel and p the lowest. At full saturation and lightness 0.5 they are 1
    // and 0, so a hue of 120 gives green 255 and leaves red and blue at 0.
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return {ColorHexText::byteOf(hueToRGB(p, q, h + 1.0 / 3.0)), ColorHexText::byteOf(hueToRGB(p, q, h)),
        ColorHexText::byteOf(hueToRGB(p, q, h - 1.0 / 3.0))};
}

QString ColorModels::hslToHex(double hue, double saturation, double lightness)
{
    const auto [red, green, blue] = hslToBytes(hue, saturation, lightness);
    return ColorHexText::rgb(red, green, blue);
}

QString ColorModels::hsbToHex(double hue, double saturation, double brightness)
{
    double degrees = hue * 360.0;
    // A hue past a fifth of the largest double overflows when scaled; its
    // remainder of one turn is the same hue.
    if (!std::isfinite(degrees))
        degrees = std::fmod(hue, 1.0) * 360.0;
    const double h = wrapDegrees(degrees);
    const double s = clamp01(saturation);
    const double v = clamp01(brightness);
    const double c = v * s;
    const double x = c * (1 - std::abs(std::fmod(h / 60.0, 2.0) - 1));
    const double m = v - c;
    // These starting values serve hues from 300 up, including 360 itself, which wrapDegrees
    // returns when a tiny negative hue rounds up to a whole turn.
    double r = c, g = 0, b = x;
    if (h < 60) {
        r = c, g = x, b = 0;
    } else if (h < 120) {
        r = x, g = c, b = 0;
    } else if (h < 180) {
        r = 0, g = c, b = x;
    } else if (h < 240) {
        r = 0, g = x, b = c;
    } else if (h < 300) {
        r = x, g = 0, b = c;
    }
    return ColorHexText::fromFractions(r + m, g + m, b + m);
}

QString ColorModels::hwbToHex(double hue, double whiteness, double blackness)
{
    const double w = clamp01(whiteness);
    const double b = clamp01(blackness);
    // The sum is at least 1 here, so the division is defined; 0.75 and 0.75 give 127.5, hence grey
    // 128.
    if (w + b >= 1) {
        const int grey = ColorHexText::roundedByte(w / (w + b) * 255);
        return ColorHexText::rgb(grey, grey, grey);
    }
    // The pure hue is quantised to bytes before it is mixed with white and black.
    const std::array<int, 3> pure = hslToBytes(hue, 1, 0.5);
    std::array<int, 3> mixed{};
    // Hue 0 with 0.2 white and 0.2 black gives 0.6 + 0.2 = 0.8 for red, byte 204, and 0.2 for the
    // others, byte 51.
    for (int i = 0; i < 3; ++i)
        mixed[i] = ColorHexText::roundedByte((pure[i] / 255.0 * (1 - w - b) + w) * 255);
    return ColorHexText::rgb(mixed[0], mixed[1], mixed[2]);
}

QString ColorModels::cmykToHex(double cyan, double magenta, double yellow, double black)
{
    const double k = 1 - clamp01(black);
    return ColorHexText::rgb(ColorHexText::roundedByte(255 * (1 - clamp01(cyan)) * k),
        ColorHexText::roundedByte(255 * (1 - clamp01(magenta)) * k),
        ColorHexText::roundedByte(255 * (1 - clamp01(yellow)) * k));
}
