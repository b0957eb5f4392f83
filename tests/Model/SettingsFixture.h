#pragma once

#include "Model/AppSettings.h"
#include "Platform/Core/UserDefaults.h"
#include "support/FakeInputSources.h"
#include "support/FakeLoginItem.h"
#include "support/TempDir.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages for the Qt values the settings tests compare.
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    QString text;
    QDebug(&text) << value;
    *out << text.toStdString();
}

inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

// A settings object over a temporary defaults file, with a fake login item
// and fake input sources.
class SettingsFixture : public ::testing::Test {
protected:
    QString path() const { return dir.file(QStringLiteral("defaults.json")); }

    void writeDefaults(const QJsonObject& values) { writeFile(QJsonDocument(values).toJson()); }

    void writeFile(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A new settings object, as at a restart: the defaults file is read again.
    AppSettings& start()
    {
        settings.reset();
        defaults = std::make_unique<UserDefaults>(path());
        settings = std::make_unique<AppSettings>(*defaults, services());
        return *settings;
    }

    AppSettings::Services services()
    {
        AppSettings::Services s;
        s.loginItem = &loginItem;
        s.inputSources = &inputSources;
        s.historyHoldsItems = [this] { return historyHoldsItems; };
        return s;
    }

    // What the file holds now under key, read independently of the object.
    std::optional<QJsonValue> stored(const QString& key) const { return UserDefaults(path()).value(key); }

    TempDir dir;
    FakeLoginItem loginItem;
    FakeInputSources inputSources;
    // What the history store answers at the next start.
    bool historyHoldsItems = false;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
};
