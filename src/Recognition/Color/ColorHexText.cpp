#include "Recognition/Color/ColorHexText.h"

#include <algorithm>
#include <cmath>

namespace {
// Colour-space conversions land a hair below a whole byte for colours that
// are exactly on it (white through OKLab comes back as 254.99999);
// such noise must not cost a whole step when the value is truncated.
constexpr double truncationSlack = 1e-4;

double clampedFraction(double value)
{
    if (!(value > 0.0))
        return 0.0;
    return std::min(value, 1.0);
}
} // namespace

int ColorHexText::byteOf(double fraction)
{
    return static_cast<int>(std::round(clampedFraction(fraction) * 255.0));
}

int ColorHexText::truncatedByteOf(double fraction)
{
    return std::min(255, static_cast<int>(clampedFraction(fraction) * 255.0 + truncationSlack));
}

int ColorHexText::roundedByte(double value)
{
    if (!(value > 0.0))
        return 0;
    return static_cast<int>(std::round(std::min(value, 255.0)));
}

QString ColorHexText::pair(int byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

QString ColorHexText::rgb(int red, int green, int blue)
{
    return QLatin1Char('#') + pair(red) + pair(green) + pair(blue);
}

QString ColorHexText::fromFractions(double red, double green, double blue)
{
    return rgb(byteOf(red), byteOf(green), byteOf(blue));
}
