#include "Model/ColorHex.h"

#include <algorithm>
#include <cmath>

namespace {
// Clamped into 0...1 and truncated after scaling; NaN and infinities count as 0
// so that the cast to an integer is always defined.
int channel(double component)
{
    if (!std::isfinite(component))
        component = 0.0;
    return static_cast<int>(std::clamp(component, 0.0, 1.0) * 255.0);
}
} // namespace

QString ColorHex::hexString(double red, double green, double blue)
{
    return QStringLiteral("#%1%2%3")
        .arg(channel(red), 2, 16, QLatin1Char('0'))
        .arg(channel(green), 2, 16, QLatin1Char('0'))
        .arg(channel(blue), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString ColorHex::hexString(const QColor& color)
{
    if (!color.isValid())
        return QStringLiteral("#000000");
    if (color.spec() == QColor::ExtendedRgb)
        return hexString(color.redF(), color.greenF(), color.blueF());
    // QColor keeps 16 bits per channel; truncating in integers keeps v/255 exact.
    const QRgba64 rgb = color.toRgb().rgba64();
    auto channel16 = [](quint16 value) { return static_cast<int>(value * 255u / 65535u); };
    return QStringLiteral("#%1%2%3")
        .arg(channel16(rgb.red()), 2, 16, QLatin1Char('0'))
        .arg(channel16(rgb.green()), 2, 16, QLatin1Char('0'))
        .arg(channel16(rgb.blue()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::optional<QColor> ColorHex::colorFromHex(const QString& text)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('#'));
    // Only hexadecimal digits are read: a text with anything else is no colour.
    const bool allHex = !digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
        const QChar lower = c.toLower();
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (lower >= QLatin1Char('a') && lower <= QLatin1Char('f'));
    });
    if (!allHex || (digits.size() != 6 && digits.size() != 8))
        return std::nullopt;
    const quint64 value = digits.toULongLong(nullptr, 16);
    auto byte = [value](int shift) { return static_cast<double>((value >> shift) & 0xFF) / 255.0; };
    if (digits.size() == 8)
        return QColor::fromRgbF(byte(24), byte(16), byte(8), byte(0));
    return QColor::fromRgbF(byte(16), byte(8), byte(0), 1.0);
}
