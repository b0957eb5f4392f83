#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class UserDefaults;

// The settings' reads of the user defaults. A number read answers only when
// the stored value is a number that converts exactly to the asked type
// (2.5 is no integer, 2 is no Bool); a text read only for a text; a
// text-array read only for an array whose members are all texts. Any other
// stored value answers nothing, so the caller takes its default.
class SettingsReader {
public:
    explicit SettingsReader(const UserDefaults& defaults) : defaults_(defaults) {}

    std::optional<qint64> integer(const QString& key) const;
    std::optional<double> floating(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<QStringList> textArray(const QString& key) const;

private:
    const UserDefaults& defaults_;
};
