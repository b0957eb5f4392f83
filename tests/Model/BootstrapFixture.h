/*
 * Lays the ground for tests that open a store through StoreBootstrap. The path helpers build on
 * one temporary folder, environment() packs such paths into the bootstrap's input, and
 * makeStoreWithItems() runs a bootstrap to leave saved rows behind. Folder, clock and flag live in
 * the fixture object, which GoogleTest makes anew for each test.
 */
#pragma once

#include "Model/ClipboardItem.h"
#include "Model/StoreBootstrap.h"
#include "Platform/Store/ModelContext.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// A failed assertion ends only this helper, not the calling test, which runs on unless it checks
// for a fatal failure itself.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A store bootstrap over a temporary data folder (the group container) and
// a temporary config folder (the fallback).
class BootstrapFixture : public ::testing::Test {
protected:
    QString group() const { return dir.file(QStringLiteral("data")); }
    QString support() const { return dir.file(QStringLiteral("config")); }
    QString storeFile() const { return group() + QStringLiteral("/Stovary/default.store"); }
    // A path below a regular file: no folder can be made there.
    QString unusable() const
    {
        const QString blocker = dir.file(QStringLiteral("blocker"));
        writeFile(blocker, "x");
        return blocker + QStringLiteral("/inside");
    }
    StoreBootstrap::Environment environment(std::optional<QString> groupContainer, QString applicationSupport)
    {
        // The callback reads the flag when it is called, so a test may flip otherCopyRunning after
        // building the environment. It holds this, so it must not outlive the fixture.
        return {std::move(groupContainer), std::move(applicationSupport), [this] { return otherCopyRunning; }};
    }
    StoreBootstrap::Environment standard() { return environment(group(), support()); }
    void makeStoreWithItems(int count)
    {
        StoreBootstrap bootstrap(standard());
        auto store = bootstrap.sharedModelContainer();
        for (int i = 0; i < count; ++i) {
            auto item = ClipboardItem::create(ClipboardItemType::text);
            // The letter starts over after 26 items: item 0 and item 26 have the same text.
            item->setTextContent(QString(200, QLatin1Char('a' + i % 26)));
            store->mainContext().insert(item);
        }
        ASSERT_TRUE(store->mainContext().save());
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9))};
    TempDir dir;
    bool otherCopyRunning = false;
    // Every test here provokes the store's own lines (and checks them).
    ExpectLog storeLines{QStringLiteral("^\\[store\\] ")};
};
