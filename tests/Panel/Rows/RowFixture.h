#pragma once

#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Rows/PanelRowState.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Recognition/Highlight/FakeSyntaxHighlighter.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// Settings over a temporary defaults file, a store in memory for live items
// and the shared highlight cache over a fake highlighter; the rows' services
// over them, made at their first use (after the fakes a test installs first).
class RowFixture : public ::testing::Test {
protected:
    RowFixture()
        : defaults(dir.file(QStringLiteral("defaults.json")))
        , settings(defaults, AppSettings::Services{})
        , store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
        , highlights([this] { return std::make_unique<FakeSyntaxHighlighter>(fake); })
    {
        AppSettings::setShared(&settings);
        HighlightCacheService::setShared(&highlights);
    }
    ~RowFixture() override
    {
        HighlightCacheService::setShared(nullptr);
        AppSettings::setShared(nullptr);
    }

    const RowServices& rowServices()
    {
        if (!rowState)
            rowState.emplace();
        return rowState->services;
    }
    PanelRowState& panelRowState()
    {
        rowServices();
        return *rowState;
    }

    std::shared_ptr<ClipboardItem> insert(ClipboardItemType type, const QString& text = {})
    {
        auto item = ClipboardItem::create(type);
        if (!text.isEmpty()) {
            item->setTextContent(text);
            item->setPreviewText(text);
        }
        store->mainContext().insert(item);
        return item;
    }

    // A picture of one colour, as the bytes of a PNG file.
    static QByteArray png(const QColor& color, QSize size = {40, 30})
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Runs the event loop until done() holds or five seconds pass.
    static bool waitUntil(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    // The offscreen platform cannot do everything a window asks of it.
    ExpectLog platformLimits{
        QStringLiteral("does not support (propagateSizeHints|raise|setting window opacity|setting window masks)")};
    TempDir dir;
    UserDefaults defaults;
    AppSettings settings;
    std::shared_ptr<ObjectStore> store;
    FakeSyntaxHighlighter::State fake;
    HighlightCacheService highlights;
    std::optional<PanelRowState> rowState;
};
