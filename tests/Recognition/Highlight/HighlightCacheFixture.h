#pragma once

#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Platform/Highlighter/HighlightTheme.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Core/UserDefaults.h"
#include "Recognition/Highlight/FakeSyntaxHighlighter.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>

// A highlight cache over a fake highlighter, settings over a temporary
// defaults file (installed as the shared settings, for the line cap) and a
// store in memory whose main context holds the items.
class HighlightCacheFixture : public ::testing::Test {
protected:
    using CacheKey = HighlightCacheService::CacheKey;

    HighlightCacheFixture()
        : defaults(dir.file(QStringLiteral("defaults.json")))
        , settings(defaults, AppSettings::Services{})
        , store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
        , cache([this] { return std::make_unique<FakeSyntaxHighlighter>(fake); })
    {
        AppSettings::setShared(&settings);
    }

    ~HighlightCacheFixture() override { AppSettings::setShared(nullptr); }

    std::shared_ptr<ClipboardItem> liveItem()
    {
        auto item = ClipboardItem::create(ClipboardItemType::code);
        store->mainContext().insert(item);
        return item;
    }

    // Runs the event loop until the future is done (continuations come back
    // to this thread), then a little more so queued writes run too.
    template <typename T> static void wait(const QFuture<T>& future)
    {
        QElapsedTimer timer;
        timer.start();
        while (!future.isFinished() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(future.isFinished());
        QCoreApplication::processEvents();
    }

    static void drainEvents()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static AttributedText line(const QString& text) { return AttributedText::plain(text); }

    static CacheKey key(const QUuid& id, qint64 index, bool dark = true, const QString& theme = QStringLiteral("GitHub"),
        HighlightContext context = HighlightContext::preview)
    {
        return CacheKey{id, index, dark, theme, context};
    }

    static HighlightColorSet githubColors(bool dark)
    {
        return HighlightTheme::named(QStringLiteral("GitHub"))->colors(dark);
    }

    TempDir dir;
    UserDefaults defaults;
    AppSettings settings;
    std::shared_ptr<ObjectStore> store;
    FakeSyntaxHighlighter::State fake;
    HighlightCacheService cache;
};
