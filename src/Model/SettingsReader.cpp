#include "Model/SettingsReader.h"

#include "Platform/Core/UserDefaults.h"

#include <cmath>

namespace {
// Beyond 2^53 a double no longer holds every integer, so no exact conversion.
constexpr double largestExactInteger = 9007199254740992.0;
} // namespace

std::optional<qint64> SettingsReader::integer(const QString& key) const
{
    const auto number = floating(key);
    if (!number || std::trunc(*number) != *number || std::abs(*number) > largestExactInteger)
        return std::nullopt;
    return static_cast<qint64>(*number);
}

std::optional<double> SettingsReader::floating(const QString& key) const
{
    return defaults_.doubleValue(key);
}

std::optional<bool> SettingsReader::boolean(const QString& key) const
{
    if (const auto flag = defaults_.boolValue(key))
        return flag;
    // A number stands for a Bool only when it is exactly 0 or 1.
    const auto number = integer(key);
    if (number && (*number == 0 || *number == 1))
        return *number == 1;
    return std::nullopt;
}

std::optional<QString> SettingsReader::text(const QString& key) const
{
    return defaults_.stringValue(key);
}

std::optional<QStringList> SettingsReader::textArray(const QString& key) const
{
    const auto array = defaults_.arrayValue(key);
    if (!array)
        return std::nullopt;
    QStringList texts;
    texts.reserve(array->size());
    for (const QJsonValue& member : *array) {
        if (!member.isString())
            return std::nullopt;
        texts.append(member.toString());
    }
    return texts;
}
