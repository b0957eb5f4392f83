#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <mutex>
#include <optional>

// The user's settings as a typed JSON file. JSON keeps numbers, texts and
// Bools apart, so a reader can tell a wrong-typed value and fall back to its
// default. Every write replaces the file atomically. A damaged file is moved
// aside with a ".corrupt" suffix and the settings start empty.
// Thread-safe.
class UserDefaults {
public:
    explicit UserDefaults(QString filePath);

    // The standard defaults: $XDG_CONFIG_HOME/Stovary/defaults.json, or the
    // file installed by setStandardFilePath (tests).
    static UserDefaults& standard();
    static void setStandardFilePath(const QString& filePath);
    static QString defaultFilePath();

    bool contains(const QString& key) const;
    std::optional<QJsonValue> value(const QString& key) const;
    // Each typed reader answers only when the stored value has that type.
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<qint64> integerValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QJsonArray> arrayValue(const QString& key) const;
    std::optional<QJsonObject> objectValue(const QString& key) const;

    // Returns false when the file could not be written; the value is then
    // kept in memory for this run.
    bool setValue(const QString& key, const QJsonValue& value);
    bool remove(const QString& key);

    // Drops the in-memory copy and reads the file again.
    void reload();
    const QString& filePath() const { return filePath_; }

private:
    void load();
    bool write() const;

    QString filePath_;
    mutable std::mutex mutex_;
    QJsonObject values_;
};
