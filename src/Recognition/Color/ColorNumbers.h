#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The number readers every colour recogniser shares. Numbers are read
// locale-independently with "." as the decimal point, and the whole text must
// be the number.
class ColorNumbers {
public:
    ColorNumbers() = delete;

    // A plain decimal number ("-", digits, one "."): "1." and ".5" are read,
    // "1.2.3", "." and "" are not. A number too large for a double reads as
    // the largest finite one, and one too small as zero, so every result is
    // finite.
    static std::optional<double> parseNumber(QStringView text);
    // "none" in any letter case gives 0; with isPercent the value is
    // multiplied by scale / 100.
    static std::optional<double> parseComponent(QStringView text, bool isPercent, double scale);
    // "none" gives 0, "N%" gives N / 100, "N" gives N, anything else 1. Not
    // limited to 0...1.
    static double parseAlpha(QStringView text);
    // unit is "deg", "rad", "grad" or "turn"; any other unit means degrees.
    static double angleInDegrees(double value, QStringView unit);
    // "none" gives 0 whatever the unit; an empty unit means degrees.
    static std::optional<double> parseHue(QStringView text, QStringView unit);
    // "none" gives 0, "N%" gives N / 100, "N" gives N.
    static std::optional<double> parseCMYKComponent(QStringView text);

    static bool isNone(QStringView text);
};
