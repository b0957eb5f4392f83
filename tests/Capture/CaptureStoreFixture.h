/*
 * Small builders fill a CapturedItem and pass it through CapturedItemCompletion, so a test hands
 * over finished captures. StoreFixture joins settings, an ObjectStore and a CaptureStore: a
 * capture enters through storeCapture, is written through the main context and is read back by
 * saved() through a second context. Follow-ups are replaced by lambdas that append to started,
 * which shows what would run and for which item. The fields limit and deletingIds are state a test
 * may change between calls. The users of the store are released before the store itself.
 */
#pragma once

// The capture store over a real store in a temporary folder, with the
// captures the tests feed it.
#include "Capture/CaptureFollowUps.h"
#include "Capture/CaptureImages.h"
#include "Capture/CapturePipeline.h"
#include "Capture/CaptureStore.h"
#include "Capture/CapturedItemCompletion.h"
#include "Capture/ClipboardMonitor.h"
#include "Capture/CodePreviewPrewarmer.h"
#include "Capture/DuplicateFinder.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Model/NotificationNames.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Core/SerialExecutor.h"
#include "Platform/Core/UserDefaults.h"
#include "Recognition/Highlight/HighlightBlobCodec.h"
#include "QtPrinters.h"
#include "support/CapturedOutput.h"
#include "support/FakeClock.h"
#include "support/FakePasteboard.h"
#include "support/NotificationRecorder.h"
#include "support/TempDir.h"
#include "support/ExpectLog.h"
#include "support/TestPng.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPromise>
#include <QTest>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <vector>

// The name is picked by the enum's integer value, so this list must stay in the order in which
// Outcome declares its values, with one name for each.
inline void PrintTo(CaptureStore::Outcome outcome, std::ostream* out)
{
    const char* names[] = {"inserted", "insertedReference", "merged", "saveFailed"};
    *out << names[static_cast<int>(outcome)];
}

namespace {

using namespace std::chrono_literals;

inline CapturedItem finished(CapturedItem item)
{
    return CapturedItemCompletion::completeCapturedItem(std::move(item));
}

inline CapturedItem textCapture(const QString& text, ClipboardItemType type = ClipboardItemType::text)
{
    CapturedItem item;
    item.type = type;
    item.textContent = text;
    return finished(item);
}

inline CapturedItem imageCapture(const QByteArray& bytes)
{
    CapturedItem item;
    item.type = ClipboardItemType::media;
    item.mediaSubtype = MediaSubtype::image;
    item.mediaImageData = bytes;
    // When no thumbnail can be made, the full bytes stand in, so the field is filled either way.
    // The hash below is taken from the full bytes, so equal pictures get equal hashes.
    item.mediaThumbnailData = CaptureImages::makeImageThumbnail(bytes, 40).value_or(bytes);
    item.mediaImageHash = CaptureImages::sha256Hex(bytes);
    return finished(item);
}

// Needs at least one URL, because first() must not be called on an empty list. Further files keep
// their order: {a, b, c} gives fileURL a and the extra strings b and c, while a single file leaves
// the extra list unset.
inline CapturedItem fileCapture(const QList<QUrl>& urls)
{
    CapturedItem item;
    item.type = ClipboardItemType::file;
    item.fileURL = urls.first();
    item.asyncThumbnailURL = urls.first();
    if (urls.size() > 1) {
        QStringList rest;
        for (qsizetype i = 1; i < urls.size(); ++i)
            rest.append(urls[i].toString(QUrl::FullyEncoded));
        item.additionalFileURLStrings = rest;
    }
    return finished(item);
}

inline CapturedItem colorObjectCapture(const QString& hex)
{
    CapturedItem item;
    item.type = ClipboardItemType::color;
    item.colorHex = hex;
    item.originalColorFormat = QStringLiteral("native");
    return finished(item);
}

// The Figma clipboard HTML of one selection.
inline QString figmaHtml(const QString& fileKey, const QString& nodes, const QString& around = QString())
{
    // Both values are pasted into the JSON unescaped, so they must contain no quotes or
    // backslashes.
    const QByteArray json = "{\"fileKey\":\"" + fileKey.toUtf8() + "\",\"selectedNodeData\":\"" + nodes.toUtf8() + "\"}";
    // The text in around lands outside the encoded metadata, so two results can differ as HTML and
    // still describe the same selection.
    return QStringLiteral("<meta charset=\"utf-8\">") + around + QStringLiteral("<span data-metadata=\"<!--(figmeta)")
        + QString::fromLatin1(json.toBase64()) + QStringLiteral("(/figmeta)-->\"></span>");
}

// One follow-up that storing started.
struct StartedFollowUp {
    // One of link, artwork, image or code, as set in recordingFollowUps. The url stays empty for
    // image and code.
    QString kind;
    qint64 id = 0;
    QUrl url;

    friend bool operator==(const StartedFollowUp&, const StartedFollowUp&) = default;
};

inline void PrintTo(const StartedFollowUp& f, std::ostream* out)
{
    *out << f.kind.toStdString() << "(" << f.id << ", " << f.url.toString().toStdString() << ")";
}

// Settings over a temporary defaults file, a history store in a temporary
// folder and a capture store whose follow-ups are recorded.
class StoreFixture : public ::testing::Test {
protected:
    // The defaults paths and the shared settings are set before the capture store exists, so what
    // reads them works on the temporary folder. The limit is passed as a lambda, so a test can
    // change it after construction.
    StoreFixture()
    {
        UserDefaults::setStandardFilePath(dir.file(QStringLiteral("standard.json")));
        defaults = std::make_unique<UserDefaults>(dir.file(QStringLiteral("settings.json")));
        settings = std::make_unique<AppSettings>(*defaults, AppSettings::Services{});
        AppSettings::setShared(settings.get());
        StoreConfiguration configuration;
        configuration.name = QStringLiteral("default.store");
        configuration.filePath = dir.file(QStringLiteral("default.store"));
        store = ObjectStore::open({&ClipboardItem::entityDescription()}, configuration);
        captureStore = std::make_unique<CaptureStore>(
            context(), [this] { return limit; }, deletingIds, recordingFollowUps());
    }

    // The capture store and the reader work on the store, so they go first. The shared settings
    // pointer is cleared because settings is destroyed right after this body and would leave it
    // dangling.
    ~StoreFixture() override
    {
        captureStore.reset();
        reader.reset();
        store.reset();
        AppSettings::setShared(nullptr);
    }

    ModelContext& context() { return store->mainContext(); }

    CaptureStore::FollowUps recordingFollowUps()
    {
        CaptureStore::FollowUps f;
        f.linkPreview = [this](qint64 id, const QUrl& url) { started.push_back({QStringLiteral("link"), id, url}); };
        f.mediaArtwork = [this](qint64 id, const QUrl& url) { started.push_back({QStringLiteral("artwork"), id, url}); };
        f.imagePreview = [this](qint64 id, const QByteArray&) { started.push_back({QStringLiteral("image"), id, {}}); };
        f.codePreview = [this](qint64 id) { started.push_back({QStringLiteral("code"), id, {}}); };
        return f;
    }

    // A stored item, saved at once.
    std::shared_ptr<ClipboardItem> seed(
        ClipboardItemType type, const std::optional<QString>& text, std::chrono::seconds age, bool pinned = false)
    {
        auto item = ClipboardItem::create(type);
        item->setTextContent(text);
        // A larger age means an older item: 10s puts it ten seconds before the fake clock's
        // present.
        item->setTimestamp(clock.now().addSecs(-age.count()));
        item->setIsPinned(pinned);
        context().insert(item);
        // An ASSERT would not compile here, since it returns without a value.
        EXPECT_TRUE(context().save());
        return item;
    }

    // What the store file holds, newest first, read through a connection of
    // its own (so pending changes of the main context do not show).
    std::vector<std::shared_ptr<ClipboardItem>> saved()
    {
        // Each call starts a fresh context, so items kept from an earlier call still show their
        // old values and can be compared with the new ones.
        reader = std::make_unique<ModelContext>(store);
        FetchDescriptor descriptor;
        descriptor.sortBy = {{ClipboardItem::Key::timestamp, false}};
        return reader->fetch<ClipboardItem>(descriptor).value_or(std::vector<std::shared_ptr<ClipboardItem>>{});
    }

    // Asks for the twin without storing the capture: the probe item is never inserted into the
    // context.
    std::shared_ptr<ClipboardItem> findDuplicateOf(const CapturedItem& capture)
    {
        auto item = CaptureStore::makeItem(capture);
        return DuplicateFinder::findDuplicate(*item, context(), deletingIds);
    }

    CaptureStore::Outcome storeCapture(const CapturedItem& capture, bool fromPasswordManager = false)
    {
        return captureStore->storeCapturedItem(capture, fromPasswordManager);
    }

    // Runs SQL on the store file from outside the application.
    void executeOnFile(const char* sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file(QStringLiteral("default.store")).toLocal8Bit().constData(), &db), SQLITE_OK);
        char* message = nullptr;
        // SQLite allocates the message, so it is released with sqlite3_free, which accepts null
        // when there was no error.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    FakeClock clock;
    // Declared ahead of the store members, so the folder is removed after they are gone: members
    // are destroyed in reverse order.
    TempDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<AppSettings> settings;
    std::shared_ptr<ObjectStore> store;
    std::unique_ptr<ModelContext> reader;
    qint64 limit = 50;
    QSet<QUuid> deletingIds;
    std::vector<StartedFollowUp> started;
    std::unique_ptr<CaptureStore> captureStore;
};

} // namespace
