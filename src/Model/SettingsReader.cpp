/*
 * Turns raw stored values into typed settings in two layers. The lower reads answer nothing when
 * the stored value does not fit the type; the read overloads build on them and apply the default,
 * range or allowed list of a declaration. Nothing is written back, so a bad value stays stored and
 * is judged again at the next read.
 */
#include "Model/SettingsReader.h"

#include "Platform/Core/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace {
// Beyond 2^53 a double no longer holds every integer, so no exact conversion.
constexpr double largestExactInteger = 9007199254740992.0;
} // namespace

std::optional<qint64> SettingsReader::integer(const QString& key) const
{
    const auto number = floating(key);
    // For 2.5 trunc gives 2, which differs, so it is refused. NaN differs from itself and fails
    // the same test, and infinity fails the size limit, so the cast below gets a whole number it
    // can hold.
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
        // One member that is no text rejects the whole array; a shortened list would pass for the
        // user's choice.
        if (!member.isString())
            return std::nullopt;
        texts.append(member.toString());
    }
    return texts;
}

bool SettingsReader::read(const SettingsSchema::Flag& setting) const
{
    return boolean(setting.key).value_or(setting.fallback);
}

qint64 SettingsReader::read(const SettingsSchema::Count& setting) const
{
    // A missing key and an unusable value part here: for historyLimit the first gives 50, the
    // second 200.
    if (!defaults_.contains(setting.key))
        return setting.fallback;
    // A number too large for an exact integer still says "as many as allowed".
    const auto number = floating(setting.key);
    if (!number || std::trunc(*number) != *number || *number < 1)
        return setting.unusable;
    // For historyLimit 1 becomes 50, 75 stays and 1000 becomes 200. Clamping comes before the cast
    // because a double such as 1e300 does not fit qint64.
    const double clamped = std::clamp(*number, double(setting.minimum), double(setting.maximum));
    return static_cast<qint64>(clamped);
}

double SettingsReader::read(const SettingsSchema::Measure& setting) const
{
    return std::clamp(floating(setting.key).value_or(setting.fallback), setting.minimum, setting.maximum);
}

QString SettingsReader::read(const SettingsSchema::Text& setting) const
{
    const auto stored = text(setting.key);
    if (!stored || (!setting.allowed.isEmpty() && !setting.allowed.contains(*stored)))
        return setting.fallback;
    return *stored;
}

QStringList SettingsReader::read(const SettingsSchema::TextList& setting) const
{
    return textArray(setting.key).value_or(setting.fallback);
}

QSet<QString> SettingsReader::read(const SettingsSchema::TextSet& setting) const
{
    const auto texts = textArray(setting.key);
    return texts ? QSet<QString>(texts->begin(), texts->end()) : setting.fallback;
}

std::optional<QDateTime> SettingsReader::read(const SettingsSchema::Instant& setting) const
{
    const auto seconds = floating(setting.key);
    // The distance from origin bounds both directions, so instants before origin are accepted as
    // well.
    const double latest = double(setting.origin.secsTo(setting.latest));
    if (!seconds || std::abs(*seconds) > latest)
        return std::nullopt;
    return setting.origin.addMSecs(qRound64(*seconds * 1000));
}
