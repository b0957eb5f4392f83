/*
 * Reads numbers, percentages and angles out of pieces of colour notation. parseNumber does the
 * actual reading, and the other readers add "none", the percent sign or the unit on top of it.
 * Malformed text yields no value, except for alpha, where it counts as 1.
 */
#include "Recognition/Color/ColorNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {
// Only "-", ASCII digits and "." may appear; from_chars would also take
// exponents, "inf" and "nan", which no colour notation writes.
bool isPlainDecimal(QStringView text)
{
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts, which toLatin1 could not carry over, so
        // the ASCII range is checked as well.
        if (!(c.isDigit() && c.unicode() < 0x80) && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

// A number from_chars found out of range is huge when a digit other than
// zero stands before the decimal point, and tiny otherwise.
bool hasIntegerPart(const std::string& digits)
{
    for (char c : digits) {
        if (c == '.')
            return false;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}
} // namespace

bool ColorNumbers::isNone(QStringView text)
{
    return text.compare(u"none", Qt::CaseInsensitive) == 0;
}

std::optional<double> ColorNumbers::parseNumber(QStringView text)
{
    if (text.isEmpty() || !isPlainDecimal(text))
        return std::nullopt;
    const std::string digits = text.toLatin1().toStdString();
    const char* end = digits.data() + digits.size();
    double value = 0;
    const auto [ptr, error] = std::from_chars(digits.data(), end, value, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use, so "1.2.3" and "1-2" end early and
    // are rejected. An out-of-range number is still consumed whole and goes on to the next check.
    if (ptr != end)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves value untouched when the number is out of range, so the result is
        // rebuilt from the digits and the sign.
        const double magnitude = hasIntegerPart(digits) ? std::numeric_limits<double>::max() : 0.0;
        return digits.front() == '-' ? -magnitude : magnitude;
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

std::optional<double> ColorNumbers::parseComponent(QStringView text, bool isPercent, double scale)
{
    if (isNone(text))
        return 0.0;
    const std::optional<double> value = parseNumber(text);
    if (!value)
        return std::nullopt;
    // A bare number is not scaled: with scale 0.4, "50" gives 0.2 as a percentage and 50
    // otherwise.
    return isPercent ? *value * scale / 100.0 : *value;
}

double ColorNumbers::parseAlpha(QStringView text)
{
    if (isNone(text))
        return 0.0;
    if (text.endsWith(u'%')) {
        const std::optional<double> value = parseNumber(text.chopped(1));
        return value ? *value / 100.0 : 1.0;
    }
    return parseNumber(text).value_or(1.0);
}

double ColorNumbers::angleInDegrees(double value, QStringView unit)
{
    // Units are matched in lower case only, so a caller must fold them first, as parseHue does.
    if (unit == u"rad")
        return value * 180.0 / std::numbers::pi;
    if (unit == u"grad")
        return value * 0.9;
    if (unit == u"turn")
        return value * 360.0;
    return value;
}

std::optional<double> ColorNumbers::parseHue(QStringView text, QStringView unit)
{
    if (isNone(text))
        return 0.0;
    const std::optional<double> value = parseNumber(text);
    if (!value)
        return std::nullopt;
    if (unit.isEmpty())
        return *value;
    return angleInDegrees(*value, unit.toString().toLower());
}

std::optional<double> ColorNumbers::parseCMYKComponent(QStringView text)
{
    if (isNone(text))
        return 0.0;
    if (text.endsWith(u'%')) {
        const std::optional<double> value = parseNumber(text.chopped(1));
        if (!value)
            return std::nullopt;
        return *value / 100.0;
    }
    return parseNumber(text);
}
