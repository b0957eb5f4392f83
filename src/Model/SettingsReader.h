#pragma once

#include "Model/SettingsSchema.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

class UserDefaults;

// The settings' reads of the user defaults. A number read answers only when
// the stored value is a number that converts exactly to the asked type
// (2.5 is no integer, 2 is no Bool); a text read only for a text; a
// text-array read only for an array whose members are all texts. Any other
// stored value answers nothing, so the caller takes its default.
//
// The reads of a declared setting apply its declaration: the default for a
// missing or wrong-typed value, and its range or list of allowed values.
class SettingsReader {
public:
    explicit SettingsReader(const UserDefaults& defaults)
        : defaults_(defaults)
    {
    }

    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> floating(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<QStringList> textArray(const QString& key) const;

    bool read(const SettingsSchema::Flag& setting) const;
    // Clamped into the declared range.
    qint64 read(const SettingsSchema::Count& setting) const;
    double read(const SettingsSchema::Measure& setting) const;
    QString read(const SettingsSchema::Text& setting) const;
    QStringList read(const SettingsSchema::TextList& setting) const;
    QSet<QString> read(const SettingsSchema::TextSet& setting) const;
    // Nothing for a missing number or one beyond the declared latest instant.
    std::optional<QDateTime> read(const SettingsSchema::Instant& setting) const;
    // The case whose raw value is stored exactly; nothing for any other value.
    template <typename Enum, std::size_t N>
    std::optional<Enum> storedChoice(const SettingsSchema::Choice<Enum, N>& setting) const;
    template <typename Enum, std::size_t N> Enum read(const SettingsSchema::Choice<Enum, N>& setting) const
    {
        return storedChoice(setting).value_or(setting.fallback);
    }

private:
    const UserDefaults& defaults_;
};

template <typename Enum, std::size_t N>
std::optional<Enum> SettingsReader::storedChoice(const SettingsSchema::Choice<Enum, N>& setting) const
{
    using Raw = decltype(AppSettings::rawValue(setting.fallback));
    std::optional<Raw> stored;
    if constexpr (std::is_same_v<Raw, qint64>)
        stored = integer(setting.key);
    else
        stored = text(setting.key);
    if (!stored)
        return std::nullopt;
    for (const Enum value : setting.cases) {
        if (AppSettings::rawValue(value) == *stored)
            return value;
    }
    return std::nullopt;
}
