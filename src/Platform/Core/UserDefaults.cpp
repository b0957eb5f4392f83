#include "Platform/Core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <memory>

namespace {
std::unique_ptr<UserDefaults> standardDefaults;
std::mutex standardMutex;
} // namespace

UserDefaults::UserDefaults(QString filePath) : filePath_(std::move(filePath))
{
    load();
}

QString UserDefaults::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Stovary/defaults.json");
}

UserDefaults& UserDefaults::standard()
{
    std::lock_guard lock(standardMutex);
    if (!standardDefaults)
        standardDefaults = std::make_unique<UserDefaults>(defaultFilePath());
    return *standardDefaults;
}

void UserDefaults::setStandardFilePath(const QString& filePath)
{
    std::lock_guard lock(standardMutex);
    standardDefaults = std::make_unique<UserDefaults>(filePath);
}

void UserDefaults::load()
{
    values_ = {};
    QFile file(filePath_);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        values_ = doc.object();
        return;
    }
    // Keep the damaged file for the user instead of overwriting it later.
    const QString aside = filePath_ + QStringLiteral(".corrupt");
    QFile::remove(aside);
    QFile::rename(filePath_, aside);
}

void UserDefaults::reload()
{
    std::lock_guard lock(mutex_);
    load();
}

bool UserDefaults::write() const
{
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(values_).toJson(QJsonDocument::Indented));
    return file.commit();
}

bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

std::optional<QJsonValue> UserDefaults::value(const QString& key) const
{
    std::lock_guard lock(mutex_);
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isBool())
        return std::nullopt;
    return v->toBool();
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isDouble())
        return std::nullopt;
    return v->toDouble();
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const
{
    const auto d = doubleValue(key);
    if (!d || !std::isfinite(*d) || std::abs(*d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(*d);
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isString())
        return std::nullopt;
    return v->toString();
}

std::optional<QJsonArray> UserDefaults::arrayValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isArray())
        return std::nullopt;
    return v->toArray();
}

std::optional<QJsonObject> UserDefaults::objectValue(const QString& key) const
{
    const auto v = value(key);
    if (!v || !v->isObject())
        return std::nullopt;
    return v->toObject();
}

bool UserDefaults::setValue(const QString& key, const QJsonValue& value)
{
    std::lock_guard lock(mutex_);
    values_.insert(key, value);
    return write();
}

bool UserDefaults::remove(const QString& key)
{
    std::lock_guard lock(mutex_);
    values_.remove(key);
    return write();
}
