// Storing captured items in a real store file: the three roads (new item,
// reference to a pinned twin, merge into an unpinned twin), the history
// trim, duplicate detection, a save that fails, and the follow-ups that
// write into an item only while it still exists.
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

inline void PrintTo(CaptureStore::Outcome outcome, std::ostream* out)
{
    const char* names[] = {"inserted", "insertedReference", "merged", "saveFailed"};
    *out << names[static_cast<int>(outcome)];
}

namespace {

using namespace std::chrono_literals;

CapturedItem finished(CapturedItem item)
{
    return CapturedItemCompletion::completeCapturedItem(std::move(item));
}

CapturedItem textCapture(const QString& text, ClipboardItemType type = ClipboardItemType::text)
{
    CapturedItem item;
    item.type = type;
    item.textContent = text;
    return finished(item);
}

CapturedItem imageCapture(const QByteArray& bytes)
{
    CapturedItem item;
    item.type = ClipboardItemType::media;
    item.mediaSubtype = MediaSubtype::image;
    item.mediaImageData = bytes;
    item.mediaThumbnailData = CaptureImages::makeImageThumbnail(bytes, 40).value_or(bytes);
    item.mediaImageHash = CaptureImages::sha256Hex(bytes);
    return finished(item);
}

CapturedItem fileCapture(const QList<QUrl>& urls)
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

CapturedItem colorObjectCapture(const QString& hex)
{
    CapturedItem item;
    item.type = ClipboardItemType::color;
    item.colorHex = hex;
    item.originalColorFormat = QStringLiteral("native");
    return finished(item);
}

// The Figma clipboard HTML of one selection.
QString figmaHtml(const QString& fileKey, const QString& nodes, const QString& around = QString())
{
    const QByteArray json = "{\"fileKey\":\"" + fileKey.toUtf8() + "\",\"selectedNodeData\":\"" + nodes.toUtf8() + "\"}";
    return QStringLiteral("<meta charset=\"utf-8\">") + around + QStringLiteral("<span data-metadata=\"<!--(figmeta)")
        + QString::fromLatin1(json.toBase64()) + QStringLiteral("(/figmeta)-->\"></span>");
}

// One follow-up that storing started.
struct StartedFollowUp {
    QString kind;
    qint64 id = 0;
    QUrl url;

    friend bool operator==(const StartedFollowUp&, const StartedFollowUp&) = default;
};

void PrintTo(const StartedFollowUp& f, std::ostream* out)
{
    *out << f.kind.toStdString() << "(" << f.id << ", " << f.url.toString().toStdString() << ")";
}

// Settings over a temporary defaults file, a history store in a temporary
// folder and a capture store whose follow-ups are recorded.
class StoreFixture : public ::testing::Test {
protected:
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
    std::shared_ptr<ClipboardItem> seed(ClipboardItemType type, const std::optional<QString>& text,
                                        std::chrono::seconds age, bool pinned = false)
    {
        auto item = ClipboardItem::create(type);
        item->setTextContent(text);
        item->setTimestamp(clock.now().addSecs(-age.count()));
        item->setIsPinned(pinned);
        context().insert(item);
        EXPECT_TRUE(context().save());
        return item;
    }

    // What the store file holds, newest first, read through a connection of
    // its own (so pending changes of the main context do not show).
    std::vector<std::shared_ptr<ClipboardItem>> saved()
    {
        reader = std::make_unique<ModelContext>(store);
        FetchDescriptor descriptor;
        descriptor.sortBy = {{ClipboardItem::Key::timestamp, false}};
        return reader->fetch<ClipboardItem>(descriptor).value_or(std::vector<std::shared_ptr<ClipboardItem>>{});
    }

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
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    FakeClock clock;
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

TEST_F(StoreFixture, ANewItemTakesTheCaptureFieldsAndLongTextsKeepTheirWholeText)
{
    struct Case {
        const char* name;
        QString text;
        QString column;
        bool extended;
    };
    const QString limitText(100000, QLatin1Char('a'));
    const QString overText = limitText + QLatin1Char('b');
    // 100,000 characters, one of them of two code units: 100,001 units.
    const QString wide = QString(99998, QLatin1Char('c')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QLatin1Char('d');
    ASSERT_EQ(wide.size(), 100001);
    const Case cases[] = {
        {"at the limit", limitText, limitText, false},
        {"one unit over", overText, limitText, true},
        {"over the limit in units, not in characters", wide, wide, true},
    };
    for (const Case& c : cases) {
        NotificationRecorder notifications;
        CapturedItem capture = textCapture(c.text);
        capture.sourceAppBundleIdentifier = QStringLiteral("org.example.Editor");
        capture.sourceAppName = QStringLiteral("Editor");
        EXPECT_EQ(storeCapture(capture), CaptureStore::Outcome::inserted) << c.name;
        EXPECT_EQ(notifications.count(NotificationName::volumesDidChange), 1) << c.name;
        const auto items = saved();
        ASSERT_FALSE(items.empty());
        const auto& item = items.front();
        EXPECT_EQ(item->itemType(), QStringLiteral("text")) << c.name;
        EXPECT_EQ(item->textContent(), c.column) << c.name;
        EXPECT_EQ(item->extendedTextData().has_value(), c.extended) << c.name;
        EXPECT_EQ(item->fullText(), c.text) << c.name;
        EXPECT_EQ(item->previewText(), c.text.left(200)) << c.name;
        EXPECT_EQ(item->sourceAppBundleIdentifier(), QStringLiteral("org.example.Editor")) << c.name;
        EXPECT_EQ(item->sourceAppName(), QStringLiteral("Editor")) << c.name;
        EXPECT_FALSE(item->isFromPasswordManager()) << c.name;
        EXPECT_FALSE(item->isPinned()) << c.name;
        EXPECT_FALSE(item->pinnedReference()) << c.name;
        clock.advance(1s);
    }
    EXPECT_TRUE(started.empty());

    CapturedItem files = fileCapture({QUrl::fromLocalFile(dir.file(QStringLiteral("a b.txt"))),
                                      QUrl::fromLocalFile(dir.file(QStringLiteral("c.txt")))});
    files.fileBookmarkData = QByteArray("bookmark");
    ASSERT_EQ(storeCapture(files, true), CaptureStore::Outcome::inserted);
    const auto stored = saved().front();
    EXPECT_EQ(stored->itemType(), QStringLiteral("file"));
    EXPECT_EQ(stored->fileURLString(), files.fileURL->toString(QUrl::FullyEncoded));
    EXPECT_EQ(stored->fileBookmarkData(), QByteArray("bookmark"));
    EXPECT_EQ(stored->additionalFileURLStrings(), files.additionalFileURLStrings);
    EXPECT_EQ(stored->previewText(), QStringLiteral("a b.txt"));
    EXPECT_TRUE(stored->isFromPasswordManager());
}

TEST_F(StoreFixture, ARepeatedCopyMergesIntoItsUnpinnedTwin)
{
    CapturedItem first = textCapture(QStringLiteral("same words"));
    first.sourceAppBundleIdentifier = QStringLiteral("org.example.First");
    first.sourceAppName = QStringLiteral("First");
    ASSERT_EQ(storeCapture(first), CaptureStore::Outcome::inserted);
    auto twin = saved().front();
    const QUuid id = twin->id();
    const QDateTime firstTime = twin->timestamp();
    auto live = context().model<ClipboardItem>(*twin->persistentIdentifier());
    live->setPinnedLabel(QStringLiteral("label"));
    live->setMediaPreviewData(QByteArray("preview"));
    ASSERT_TRUE(context().save());
    seed(ClipboardItemType::text, QStringLiteral("something newer"), 0s);

    clock.advance(5s);
    NotificationRecorder notifications;
    CapturedItem again = textCapture(QStringLiteral("same words"));
    again.sourceAppBundleIdentifier = QStringLiteral("org.example.Second");
    again.htmlContent = QStringLiteral("<p>same words</p>");
    EXPECT_EQ(storeCapture(again, true), CaptureStore::Outcome::merged);
    EXPECT_EQ(notifications.count(NotificationName::volumesDidChange), 1);

    auto items = saved();
    ASSERT_EQ(items.size(), 2u);
    const auto& merged = items.front();
    EXPECT_EQ(merged->id(), id);
    EXPECT_GT(merged->timestamp(), firstTime);
    EXPECT_EQ(merged->sourceAppBundleIdentifier(), QStringLiteral("org.example.Second"));
    EXPECT_FALSE(merged->sourceAppName()) << "the name goes with the identifier, even when absent";
    EXPECT_EQ(merged->htmlContent(), QStringLiteral("<p>same words</p>"));
    EXPECT_EQ(merged->pinnedLabel(), QStringLiteral("label"));
    EXPECT_EQ(merged->mediaPreviewData(), QByteArray("preview"));
    EXPECT_TRUE(merged->isFromPasswordManager());

    // Without a source application the twin keeps its own; a merge never
    // clears the password-manager mark.
    clock.advance(5s);
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("same words"))), CaptureStore::Outcome::merged);
    items = saved();
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(items.front()->sourceAppBundleIdentifier(), QStringLiteral("org.example.Second"));
    EXPECT_EQ(items.front()->htmlContent(), QStringLiteral("<p>same words</p>"));
    EXPECT_TRUE(items.front()->isFromPasswordManager());
    EXPECT_TRUE(started.empty()) << "text starts no follow-up";
}

TEST_F(StoreFixture, CodeAndTextMergeBothWaysAndOnlyCodeRaisesTheKind)
{
    seed(ClipboardItemType::text, QStringLiteral("let x = 1"), 10s);
    CapturedItem code = textCapture(QStringLiteral("let x = 1"), ClipboardItemType::code);
    code.codeLanguage = QStringLiteral("swift");
    code.codeConfidence = 88;
    code.magikaTopLabel = QStringLiteral("swift");
    EXPECT_EQ(storeCapture(code), CaptureStore::Outcome::merged);
    auto item = saved().front();
    EXPECT_EQ(item->itemType(), QStringLiteral("code"));
    EXPECT_EQ(item->codeLanguage(), QStringLiteral("swift"));
    EXPECT_EQ(item->codeConfidence(), 88);
    EXPECT_FALSE(item->magikaTopLabel()) << "no other detection field is copied";
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (StartedFollowUp{QStringLiteral("code"), *item->persistentIdentifier(), {}}));

    started.clear();
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("let x = 1"))), CaptureStore::Outcome::merged);
    item = saved().front();
    EXPECT_EQ(item->itemType(), QStringLiteral("code"));
    EXPECT_EQ(item->codeLanguage(), QStringLiteral("swift"));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(saved().size(), 1u);
}

TEST_F(StoreFixture, APinnedTwinGetsAReferenceEntryWithoutLargeData)
{
    auto pinned = seed(ClipboardItemType::link, QStringLiteral("https://example.com/"), 100s, true);
    pinned->setLinkPreviewData(QByteArray("page preview"));
    pinned->setLinkTitle(QStringLiteral("Pinned title"));
    ASSERT_TRUE(context().save());
    const qint64 pinnedId = *pinned->persistentIdentifier();

    CapturedItem link = textCapture(QStringLiteral("https://example.com/"), ClipboardItemType::link);
    link.linkTitle = QStringLiteral("Copied title");
    link.mediaThumbnailData = QByteArray("not kept on a reference");
    link.sourceAppName = QStringLiteral("Browser");
    EXPECT_EQ(storeCapture(link), CaptureStore::Outcome::insertedReference);

    const auto items = saved();
    ASSERT_EQ(items.size(), 2u);
    const auto& entry = items.front();
    ASSERT_TRUE(entry->pinnedReference());
    EXPECT_EQ(*entry->pinnedReference()->persistentIdentifier(), pinnedId);
    EXPECT_FALSE(entry->isPinned());
    EXPECT_FALSE(entry->mediaThumbnailData());
    EXPECT_FALSE(entry->linkPreviewData());
    EXPECT_EQ(entry->linkTitle(), QStringLiteral("Copied title"));
    EXPECT_EQ(entry->sourceAppName(), QStringLiteral("Browser"));
    EXPECT_EQ(entry->resolvedLinkPreviewData(), QByteArray("page preview"));
    const auto& unchanged = items.back();
    EXPECT_TRUE(unchanged->isPinned());
    EXPECT_EQ(unchanged->linkTitle(), QStringLiteral("Pinned title"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (StartedFollowUp{QStringLiteral("link"), pinnedId, QUrl(QStringLiteral("https://example.com/"))}));

    // The next copy merges into that entry: it moves up, keeps its kind, and
    // its follow-ups go to the pinned item it shows.
    started.clear();
    clock.advance(3s);
    EXPECT_EQ(storeCapture(link), CaptureStore::Outcome::merged);
    const auto after = saved();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after.front()->id(), entry->id());
    EXPECT_GT(after.front()->timestamp(), entry->timestamp());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].id, pinnedId);
}

TEST_F(StoreFixture, AMergeIntoAReferenceEntryNeverChangesItsKind)
{
    auto pinned = seed(ClipboardItemType::text, QStringLiteral("int main() {}"), 100s, true);
    auto entry = seed(ClipboardItemType::text, QStringLiteral("int main() {}"), 50s);
    entry->setPinnedReference(pinned);
    ASSERT_TRUE(context().save());

    CapturedItem code = textCapture(QStringLiteral("int main() {}"), ClipboardItemType::code);
    code.codeLanguage = QStringLiteral("c");
    EXPECT_EQ(storeCapture(code), CaptureStore::Outcome::merged);
    const auto items = saved();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.front()->id(), entry->id());
    EXPECT_EQ(items.front()->itemType(), QStringLiteral("text"));
    EXPECT_FALSE(items.front()->codeLanguage());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (StartedFollowUp{QStringLiteral("code"), *pinned->persistentIdentifier(), {}}));
}

TEST_F(StoreFixture, TheTrimKeepsTheLimitTogetherWithTheNewItemAndNeverDeletesPins)
{
    limit = 50;
    seed(ClipboardItemType::text, QStringLiteral("old pin 1"), 1000s, true);
    seed(ClipboardItemType::text, QStringLiteral("old pin 2"), 999s, true);
    for (int i = 0; i < 60; ++i)
        seed(ClipboardItemType::text, QStringLiteral("item %1").arg(i), std::chrono::seconds(600 - i));
    ASSERT_EQ(saved().size(), 62u);

    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("new"))), CaptureStore::Outcome::inserted);
    const auto items = saved();
    ASSERT_EQ(items.size(), 52u);
    EXPECT_EQ(items.front()->textContent(), QStringLiteral("new"));
    EXPECT_EQ(items[1]->textContent(), QStringLiteral("item 59"));
    EXPECT_EQ(items[49]->textContent(), QStringLiteral("item 11"));
    EXPECT_TRUE(items[50]->isPinned());
    EXPECT_TRUE(items[51]->isPinned());

    // A merge changes no count, so it trims nothing.
    limit = 10;
    clock.advance(1s);
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("item 30"))), CaptureStore::Outcome::merged);
    EXPECT_EQ(saved().size(), 52u);

    // A limit beyond any int keeps everything rather than wrapping around.
    CaptureStore::trimToHistoryLimit(4294967297, context());
    ASSERT_TRUE(context().save());
    EXPECT_EQ(saved().size(), 52u);

    // Pinned items among the newest count towards the limit.
    CaptureStore::trimToHistoryLimit(3, context());
    ASSERT_TRUE(context().save());
    const auto trimmed = saved();
    ASSERT_EQ(trimmed.size(), 4u);
    EXPECT_EQ(trimmed[0]->textContent(), QStringLiteral("item 30"));
    EXPECT_EQ(trimmed[1]->textContent(), QStringLiteral("new"));
    EXPECT_TRUE(trimmed[2]->isPinned());
    EXPECT_TRUE(trimmed[3]->isPinned());
}

TEST_F(StoreFixture, FollowUpsStartedForEachRoad)
{
    const QString songPath = dir.file(QStringLiteral("song.mp3"));
    struct Case {
        const char* name;
        CapturedItem capture;
        bool fromPasswordManager;
        QStringList kinds;
    };
    CapturedItem audio;
    audio.type = ClipboardItemType::media;
    audio.mediaSubtype = MediaSubtype::audio;
    audio.fileURL = audio.asyncThumbnailURL = QUrl::fromLocalFile(songPath);
    CapturedItem video = audio;
    video.mediaSubtype = MediaSubtype::video;
    video.fileURL = video.asyncThumbnailURL = QUrl::fromLocalFile(dir.file(QStringLiteral("clip.mp4")));
    CapturedItem imageFile = audio;
    imageFile.mediaSubtype = MediaSubtype::image;
    imageFile.fileURL = imageFile.asyncThumbnailURL = QUrl::fromLocalFile(dir.file(QStringLiteral("shot.png")));
    const Case cases[] = {
        {"audio file", finished(audio), false, {QStringLiteral("artwork")}},
        {"video file", finished(video), false, {}},
        {"image file", finished(imageFile), false, {}},
        {"image data", imageCapture(testPng(8, 8, Qt::green)), false, {QStringLiteral("image")}},
        {"link", textCapture(QStringLiteral("https://example.org/a"), ClipboardItemType::link), false,
         {QStringLiteral("link")}},
        {"link from a password manager", textCapture(QStringLiteral("https://vault.example/"), ClipboardItemType::link),
         true, {}},
        {"code", textCapture(QStringLiteral("fn main() {}"), ClipboardItemType::code), false, {QStringLiteral("code")}},
        {"text", textCapture(QStringLiteral("plain")), false, {}},
    };
    for (const Case& c : cases) {
        started.clear();
        ASSERT_EQ(storeCapture(c.capture, c.fromPasswordManager), CaptureStore::Outcome::inserted) << c.name;
        const auto item = saved().front();
        QStringList kinds;
        for (const StartedFollowUp& f : started) {
            kinds.append(f.kind);
            EXPECT_EQ(f.id, *item->persistentIdentifier()) << c.name;
        }
        EXPECT_EQ(kinds, c.kinds) << c.name;
        EXPECT_EQ(item->isFromPasswordManager(), c.fromPasswordManager) << c.name;
        clock.advance(1s);
    }

    // A repeated image merges and gets no second image preview; a repeated
    // link fetches its preview again.
    started.clear();
    EXPECT_EQ(storeCapture(imageCapture(testPng(8, 8, Qt::green))), CaptureStore::Outcome::merged);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("https://example.org/a"), ClipboardItemType::link)),
              CaptureStore::Outcome::merged);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].kind, QStringLiteral("link"));
}

TEST_F(StoreFixture, AFailedSaveIsNotReportedAsStoredAndIsLoggedOnce)
{
    ExpectLog expected(QStringLiteral("^ClipboardMonitor: the history store could not save"));
    seed(ClipboardItemType::text, QStringLiteral("twin"), 10s);
    executeOnFile("CREATE TRIGGER refuse_inserts BEFORE INSERT ON ClipboardItem BEGIN SELECT RAISE(ABORT, 'full'); END;"
                  "CREATE TRIGGER refuse_updates BEFORE UPDATE ON ClipboardItem BEGIN SELECT RAISE(ABORT, 'full'); END;");

    NotificationRecorder notifications;
    QStringList lines;
    {
        CapturedOutput output(STDOUT_FILENO);
        EXPECT_EQ(storeCapture(textCapture(QStringLiteral("https://example.com/x"), ClipboardItemType::link)),
                  CaptureStore::Outcome::saveFailed);
        EXPECT_EQ(storeCapture(textCapture(QStringLiteral("twin"))), CaptureStore::Outcome::saveFailed);
        lines = output.lines();
    }
    EXPECT_EQ(lines, QStringList{QStringLiteral("ClipboardMonitor: the history store could not save a captured item")});
    EXPECT_EQ(notifications.count(NotificationName::volumesDidChange), 0);
    EXPECT_TRUE(started.empty()) << "nothing was stored, so nothing is enriched";
    ASSERT_EQ(saved().size(), 1u);

    // Once the store takes writes again the next capture is stored, and a
    // later failure is reported again.
    executeOnFile("DROP TRIGGER refuse_inserts; DROP TRIGGER refuse_updates;");
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("https://example.com/y"), ClipboardItemType::link)),
              CaptureStore::Outcome::inserted);
    const auto items = saved();
    QStringList texts;
    for (const auto& item : items)
        texts.append(item->textContent().value_or(QString()));
    EXPECT_TRUE(texts.contains(QStringLiteral("https://example.com/y")));
    EXPECT_FALSE(texts.contains(QStringLiteral("https://example.com/x"))) << "the failed capture is not saved later";
    EXPECT_EQ(notifications.count(NotificationName::volumesDidChange), 1);

    executeOnFile("CREATE TRIGGER refuse_inserts BEFORE INSERT ON ClipboardItem BEGIN SELECT RAISE(ABORT, 'full'); END;");
    CapturedOutput output(STDOUT_FILENO);
    EXPECT_EQ(storeCapture(textCapture(QStringLiteral("third"))), CaptureStore::Outcome::saveFailed);
    EXPECT_EQ(output.lines().size(), 1);
}

TEST_F(StoreFixture, ThePipelineReportsOnlyWhatItStored)
{
    ExpectLog expected(QStringLiteral("^ClipboardMonitor: the history store could not save"));
    FakePasteboard pasteboard;
    ClipboardMonitor monitor(store);
    CapturePipeline::Parts parts;
    parts.classifier.isAdultURL = [](const QString&) { return false; };
    CapturePipeline pipeline(monitor, parts);
    std::vector<bool> reports;
    QObject::connect(&pipeline, &CapturePipeline::captureHandled, &pipeline,
                     [&](bool stored) { reports.push_back(stored); });
    const auto process = [&](const QString& text, QStringList excluded = {}) {
        CaptureInputs inputs;
        inputs.string = text;
        inputs.excludedURLPatterns = std::move(excluded);
        const std::size_t before = reports.size();
        pipeline.process(inputs);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reports.size() > before; }, 5000)) << text.toStdString();
        return reports.empty() ? false : reports.back();
    };

    EXPECT_TRUE(process(QStringLiteral("kept")));
    EXPECT_FALSE(process(QStringLiteral("https://hidden.example/"), {QStringLiteral("hidden.example")}));
    executeOnFile("CREATE TRIGGER refuse_inserts BEFORE INSERT ON ClipboardItem BEGIN SELECT RAISE(ABORT, 'full'); END;");
    {
        CapturedOutput output(STDOUT_FILENO);
        EXPECT_FALSE(process(QStringLiteral("not saved")));
    }
    const auto items = saved();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front()->textContent(), QStringLiteral("kept"));
}

// ---- duplicate detection ----

TEST_F(StoreFixture, TextLikeDuplicatesCompareTheirWholeTextAndFigmaSignatures)
{
    const QString sameStart = QString(100000, QLatin1Char('s'));
    auto longOne = CaptureStore::makeItem(textCapture(sameStart + QStringLiteral("-first ending")));
    context().insert(longOne);
    ASSERT_TRUE(context().save());
    EXPECT_FALSE(findDuplicateOf(textCapture(sameStart + QStringLiteral("-other ending"))))
        << "texts that agree only in their first 100,000 characters are different";
    EXPECT_EQ(findDuplicateOf(textCapture(sameStart + QStringLiteral("-first ending"))), longOne);
    EXPECT_FALSE(findDuplicateOf(textCapture(sameStart))) << "the cut text alone is not the long text";

    seed(ClipboardItemType::code, QStringLiteral("print(1)"), 20s);
    EXPECT_TRUE(findDuplicateOf(textCapture(QStringLiteral("print(1)"))));
    EXPECT_TRUE(findDuplicateOf(textCapture(QStringLiteral("print(1)"), ClipboardItemType::code)));
    EXPECT_FALSE(findDuplicateOf(textCapture(QStringLiteral("print(1)"), ClipboardItemType::link)));

    seed(ClipboardItemType::link, QStringLiteral("https://example.com/page"), 30s);
    EXPECT_TRUE(findDuplicateOf(textCapture(QStringLiteral("https://example.com/page"), ClipboardItemType::link)));
    EXPECT_FALSE(findDuplicateOf(textCapture(QStringLiteral("https://example.com/page/"), ClipboardItemType::link)));

    // Design-tool elements: the same selection matches, another does not, and
    // a plain text of the same words never merges with one.
    auto element = seed(ClipboardItemType::text, QStringLiteral("Figma Element"), 40s);
    element->setHtmlContent(figmaHtml(QStringLiteral("FILE"), QStringLiteral("1:2|1")));
    ASSERT_TRUE(context().save());
    const auto figmaCapture = [](const QString& html) {
        CapturedItem item = textCapture(QStringLiteral("Figma Element"));
        item.htmlContent = html;
        return item;
    };
    EXPECT_EQ(findDuplicateOf(figmaCapture(figmaHtml(QStringLiteral("FILE"), QStringLiteral("1:2|1"),
                                                     QStringLiteral("<p>other wrapping</p>")))),
              element);
    EXPECT_FALSE(findDuplicateOf(figmaCapture(figmaHtml(QStringLiteral("FILE"), QStringLiteral("3:4|1")))));
    EXPECT_FALSE(findDuplicateOf(textCapture(QStringLiteral("Figma Element"))));

    auto plain = seed(ClipboardItemType::text, QStringLiteral("Figma Element"), 35s);
    EXPECT_EQ(findDuplicateOf(textCapture(QStringLiteral("Figma Element"))), plain);
    EXPECT_EQ(findDuplicateOf(figmaCapture(figmaHtml(QStringLiteral("FILE"), QStringLiteral("1:2|1")))), element)
        << "an element does not match the plain text copied after it";
}

TEST_F(StoreFixture, ColourObjectsMatchOnlyTheSameColour)
{
    auto orange = CaptureStore::makeItem(colorObjectCapture(QStringLiteral("#FF8800")));
    context().insert(orange);
    ASSERT_TRUE(context().save());
    clock.advance(1s);
    auto blue = CaptureStore::makeItem(colorObjectCapture(QStringLiteral("#0000FF")));
    context().insert(blue);
    ASSERT_TRUE(context().save());
    clock.advance(1s);

    EXPECT_EQ(findDuplicateOf(colorObjectCapture(QStringLiteral("#FF8800"))), orange);
    EXPECT_EQ(findDuplicateOf(colorObjectCapture(QStringLiteral("#0000FF"))), blue);
    EXPECT_FALSE(findDuplicateOf(colorObjectCapture(QStringLiteral("#00FF00"))));

    EXPECT_EQ(storeCapture(colorObjectCapture(QStringLiteral("#00FF00"))), CaptureStore::Outcome::inserted);
    clock.advance(1s);
    EXPECT_EQ(storeCapture(colorObjectCapture(QStringLiteral("#FF8800"))), CaptureStore::Outcome::merged);
    const auto items = saved();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.front()->colorHex(), QStringLiteral("#FF8800"));
}

TEST_F(StoreFixture, PinnedDeletingAndFarBackMatches)
{
    // History positions: 1 pinned match, 2 to 4 others, 5 unpinned match.
    auto unpinned = seed(ClipboardItemType::text, QStringLiteral("twin"), 50s);
    for (int i = 0; i < 3; ++i)
        seed(ClipboardItemType::text, QStringLiteral("other %1").arg(i), std::chrono::seconds(40 - i));
    auto pinned = seed(ClipboardItemType::text, QStringLiteral("twin"), 10s, true);
    EXPECT_EQ(findDuplicateOf(textCapture(QStringLiteral("twin"))), unpinned);

    deletingIds.insert(unpinned->id());
    EXPECT_EQ(findDuplicateOf(textCapture(QStringLiteral("twin"))), pinned) << "only pinned matches: the newest pin";
    deletingIds.insert(pinned->id());
    EXPECT_FALSE(findDuplicateOf(textCapture(QStringLiteral("twin"))));
    deletingIds.clear();

    // Far back behind 300 newer items of other texts: still found.
    auto old = seed(ClipboardItemType::text, QStringLiteral("far back"), 10000s);
    for (int i = 0; i < 300; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QStringLiteral("filler %1").arg(i));
        context().insert(item);
    }
    ASSERT_TRUE(context().save());
    EXPECT_EQ(findDuplicateOf(textCapture(QStringLiteral("far back"))), old);
}

TEST_F(StoreFixture, FileDuplicatesNeedTheFileAndTheSameFileList)
{
    const QString path = dir.file(QStringLiteral("report.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    file.close();
    const QUrl report = QUrl::fromLocalFile(path);
    const QUrl second = QUrl::fromLocalFile(dir.file(QStringLiteral("second.pdf")));
    const QUrl third = QUrl::fromLocalFile(dir.file(QStringLiteral("third.pdf")));

    ASSERT_EQ(storeCapture(fileCapture({report, second, third})), CaptureStore::Outcome::inserted);
    EXPECT_TRUE(findDuplicateOf(fileCapture({report, second, third})));
    EXPECT_FALSE(findDuplicateOf(fileCapture({report, third, second}))) << "order counts";
    EXPECT_FALSE(findDuplicateOf(fileCapture({report}))) << "alone against a list";
    ASSERT_EQ(storeCapture(fileCapture({report})), CaptureStore::Outcome::inserted);
    EXPECT_TRUE(findDuplicateOf(fileCapture({report})));

    QFile::remove(path);
    EXPECT_FALSE(findDuplicateOf(fileCapture({report}))) << "a vanished file is no duplicate";
    EXPECT_EQ(storeCapture(fileCapture({report})), CaptureStore::Outcome::inserted);
    EXPECT_EQ(saved().size(), 3u);
}

// The merge must not keep an item whose picture file was lost or cut short.
TEST_F(StoreFixture, ACopyRepairsItsTwinsMissingOrDamagedPicture)
{
    QImage noise(120, 120, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
    QByteArray picture;
    QBuffer buffer(&picture);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    ASSERT_GT(picture.size(), 4096) << "large enough to live in a support file";

    const QDir support(store->supportDirectory());
    for (const char* damage : {"missing", "cut short"}) {
        SCOPED_TRACE(damage);
        ASSERT_EQ(storeCapture(imageCapture(picture)), CaptureStore::Outcome::inserted);
        for (const QString& name : support.entryList(QDir::Files)) {
            QFile file(support.filePath(name));
            if (file.size() != picture.size())
                continue;
            if (QByteArray(damage) == "missing")
                ASSERT_TRUE(file.remove());
            else
                ASSERT_TRUE(file.resize(picture.size() / 2));
        }
        clock.advance(1s);
        EXPECT_EQ(storeCapture(imageCapture(picture)), CaptureStore::Outcome::merged);
        const auto items = saved();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items.front()->mediaImageData(), picture);
        context().remove(context().fetch<ClipboardItem>(FetchDescriptor{})->front());
        ASSERT_TRUE(context().save());
    }
}

TEST_F(StoreFixture, ImagesMatchByHashOrBytesAndOnlyTheNewest200AreCompared)
{
    const QByteArray picture = testPng(16, 16, Qt::red);
    ASSERT_EQ(storeCapture(imageCapture(picture)), CaptureStore::Outcome::inserted);
    EXPECT_EQ(storeCapture(imageCapture(picture)), CaptureStore::Outcome::merged);
    EXPECT_EQ(storeCapture(imageCapture(testPng(16, 16, Qt::blue))), CaptureStore::Outcome::inserted);
    EXPECT_EQ(saved().size(), 2u);

    // A stored image without a hash matches by its bytes and gains the hash.
    const QByteArray other = testPng(9, 9, Qt::yellow);
    auto unhashed = ClipboardItem::create(ClipboardItemType::media);
    unhashed->setMediaSubtypeRaw(QStringLiteral("image"));
    unhashed->setMediaImageData(other);
    unhashed->setTimestamp(clock.now().addSecs(-500));
    context().insert(unhashed);
    ASSERT_TRUE(context().save());
    EXPECT_EQ(findDuplicateOf(imageCapture(other)), unhashed);
    EXPECT_EQ(unhashed->mediaImageHash(), CaptureImages::sha256Hex(other));
    EXPECT_FALSE(findDuplicateOf(imageCapture(testPng(9, 9, Qt::black))));

    // 200 newer images without a hash push the matching one out of reach.
    for (int i = 0; i < 200; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::media);
        item->setMediaSubtypeRaw(QStringLiteral("image"));
        item->setMediaImageData(QByteArray("bytes ") + QByteArray::number(i));
        context().insert(item);
    }
    ASSERT_TRUE(context().save());
    EXPECT_FALSE(findDuplicateOf(imageCapture(other)));
}

// ---- follow-ups ----

class FollowUpFixture : public StoreFixture {
protected:
    FollowUpFixture()
        : followUps(context(), worker, [this](const QUrl& url) {
              fetched.append(url);
              auto promise = std::make_shared<QPromise<LinkMetadata>>();
              promise->start();
              pages.push_back(promise);
              return promise->future();
          })
    {
        QObject::connect(&context(), &ModelContext::didSave, &context(), [this] { ++saves; });
    }

    void answer(const LinkMetadata& metadata)
    {
        pages.back()->addResult(metadata);
        pages.back()->finish();
        QTest::qWait(20);
    }

    // Waits until every job queued on the worker so far has run and its
    // continuation on this thread has been delivered: the worker runs jobs in
    // order, so the continuation of a later job is posted after theirs.
    void drainWorker()
    {
        bool drained = false;
        worker.submit([] {}).then(&context(), [&] { drained = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }, 5000));
    }

    std::shared_ptr<ClipboardItem> storedLink(const std::optional<QString>& title)
    {
        auto item = seed(ClipboardItemType::link, QStringLiteral("https://example.com/"), 1s);
        item->setLinkTitle(title);
        EXPECT_TRUE(context().save());
        return item;
    }

    SerialExecutor worker{QStringLiteral("test.followups")};
    QList<QUrl> fetched;
    std::vector<std::shared_ptr<QPromise<LinkMetadata>>> pages;
    int saves = 0;
    CaptureFollowUps followUps;
};

TEST_F(FollowUpFixture, LinkPreviewsKeepTheSourceTitleAndSkipVanishedItems)
{
    struct Case {
        const char* name;
        std::optional<QString> title;
        LinkMetadata page;
        std::optional<QString> storedTitle;
        std::optional<QString> description;
        bool saves;
    };
    LinkMetadata full;
    full.title = QStringLiteral("Page title");
    full.description = QStringLiteral("About the page");
    full.thumbnailData = QByteArray("thumb");
    full.previewData = QByteArray("preview");
    LinkMetadata descriptionOnly;
    descriptionOnly.description = QStringLiteral("Only a description");
    const Case cases[] = {
        {"source title kept", QStringLiteral("Source title"), full, QStringLiteral("Source title"),
         QStringLiteral("About the page"), true},
        {"no title", std::nullopt, full, QStringLiteral("Page title"), QStringLiteral("About the page"), true},
        {"blank title", QStringLiteral(" \n\t"), full, QStringLiteral("Page title"), QStringLiteral("About the page"), true},
        {"description only", QStringLiteral("Source title"), descriptionOnly, QStringLiteral("Source title"),
         QStringLiteral("Only a description"), true},
        {"nothing found", std::nullopt, LinkMetadata{}, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto item = storedLink(c.title);
        const qint64 id = *item->persistentIdentifier();
        const int before = saves;
        followUps.loadLinkPreview(id, QUrl(QStringLiteral("https://example.com/")));
        answer(c.page);
        EXPECT_EQ(saves - before, c.saves ? 1 : 0) << c.name;
        const auto stored = ModelContext(store).model<ClipboardItem>(id);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->linkTitle(), c.storedTitle) << c.name;
        EXPECT_EQ(stored->linkDescription(), c.description) << c.name;
        EXPECT_EQ(stored->linkThumbnailData(), c.page.thumbnailData) << c.name;
        EXPECT_EQ(stored->linkPreviewData(), c.page.previewData) << c.name;
    }
    EXPECT_EQ(fetched.size(), 5);

    // Deleted while its page is fetched: not recreated, nothing saved.
    const auto doomed = storedLink(std::nullopt);
    const qint64 id = *doomed->persistentIdentifier();
    followUps.loadLinkPreview(id, QUrl(QStringLiteral("https://example.com/")));
    context().remove(doomed);
    ASSERT_TRUE(context().save());
    const int before = saves;
    answer(full);
    EXPECT_EQ(saves, before);
    EXPECT_FALSE(context().model<ClipboardItem>(id));
    EXPECT_FALSE(ModelContext(store).model<ClipboardItem>(id));
}

TEST_F(FollowUpFixture, ImagePreviewsAreWrittenOnlyIntoAStillExistingMediaItem)
{
    const QByteArray picture = testPng(1000, 500, Qt::green);
    const auto stored = [&] {
        EXPECT_EQ(storeCapture(imageCapture(picture)), CaptureStore::Outcome::inserted);
        auto item = context().model<ClipboardItem>(*saved().front()->persistentIdentifier());
        return item;
    };

    auto item = stored();
    followUps.loadImagePreview(*item->persistentIdentifier(), picture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->mediaPreviewData().has_value(); }, 5000));
    EXPECT_EQ(QImage::fromData(*item->mediaPreviewData()).size(), QSize(400, 200));
    EXPECT_TRUE(ModelContext(store).model<ClipboardItem>(*item->persistentIdentifier())->mediaPreviewData());

    // The kind changed meanwhile: no preview.
    clock.advance(1s);
    context().remove(item);
    ASSERT_TRUE(context().save());
    auto retyped = stored();
    followUps.loadImagePreview(*retyped->persistentIdentifier(), picture);
    retyped->setItemType(QStringLiteral("file"));
    ASSERT_TRUE(context().save());
    drainWorker();
    EXPECT_FALSE(retyped->mediaPreviewData());

    // Deleted meanwhile: nothing is written or recreated.
    clock.advance(1s);
    auto gone = stored();
    const qint64 id = *gone->persistentIdentifier();
    followUps.loadImagePreview(id, picture);
    context().remove(gone);
    ASSERT_TRUE(context().save());
    const int before = saves;
    drainWorker();
    EXPECT_EQ(saves, before);
    EXPECT_FALSE(ModelContext(store).model<ClipboardItem>(id));
}

// An MP3 file: an ID3v2.3 tag with one APIC frame per picture, then a few
// silent MPEG-1 layer III frames.
QByteArray mp3WithPictures(const QList<QByteArray>& pictures)
{
    QByteArray frames;
    for (const QByteArray& picture : pictures) {
        const QByteArray body = QByteArray(1, '\0') + "image/png" + QByteArray(1, '\0') + QByteArray(1, '\x03')
            + QByteArray(1, '\0') + picture;
        const quint32 size = static_cast<quint32>(body.size());
        frames += "APIC";
        for (int shift : {24, 16, 8, 0})
            frames += static_cast<char>((size >> shift) & 0xFF);
        frames += QByteArray(2, '\0');
        frames += body;
    }
    const quint32 size = static_cast<quint32>(frames.size());
    QByteArray file = "ID3";
    file += '\x03';
    file += QByteArray(2, '\0');
    for (int shift : {21, 14, 7, 0})
        file += static_cast<char>((size >> shift) & 0x7F);
    file += frames;
    for (int i = 0; i < 4; ++i) {
        QByteArray frame(417, '\0');
        frame[0] = '\xFF';
        frame[1] = '\xFB';
        frame[2] = '\x90';
        file += frame;
    }
    return file;
}

TEST_F(FollowUpFixture, MediaArtworkTakesTheFirstPictureThatScalesAndOnlyIntoALiveItem)
{
    struct Case {
        const char* name;
        QList<QByteArray> pictures;
        std::optional<QSize> thumbnail;
        std::optional<QSize> preview;
    };
    const Case cases[] = {
        {"one picture", {testPng(600, 300, Qt::green)}, QSize(80, 40), QSize(400, 200)},
        {"an undecodable picture first", {QByteArray("not a picture"), testPng(100, 200, Qt::green)}, QSize(40, 80), QSize(200, 400)},
        {"no picture", {}, std::nullopt, std::nullopt},
        {"only undecodable pictures", {QByteArray("junk")}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString path = dir.file(QStringLiteral("song.mp3"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mp3WithPictures(c.pictures));
        file.close();
        const auto [thumbnail, preview] = CaptureFollowUps::extractMediaArtwork(QUrl::fromLocalFile(path));
        EXPECT_EQ(thumbnail.has_value(), c.thumbnail.has_value()) << c.name;
        EXPECT_EQ(preview.has_value(), c.preview.has_value()) << c.name;
        if (thumbnail && c.thumbnail) {
            EXPECT_EQ(QImage::fromData(*thumbnail).size(), *c.thumbnail) << c.name;
        }
        if (preview && c.preview) {
            EXPECT_EQ(QImage::fromData(*preview).size(), *c.preview) << c.name;
        }
    }
    const auto missing = CaptureFollowUps::extractMediaArtwork(QUrl::fromLocalFile(dir.file(QStringLiteral("gone.mp3"))));
    EXPECT_FALSE(missing.first);

    // Through the follow-up: written into the stored item, not into a deleted one.
    const QString path = dir.file(QStringLiteral("tagged.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mp3WithPictures({testPng(600, 300, Qt::green)}));
    file.close();
    const auto item = seed(ClipboardItemType::media, std::nullopt, 1s);
    const qint64 id = *item->persistentIdentifier();
    followUps.loadMediaArtwork(id, QUrl::fromLocalFile(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->mediaThumbnailData().has_value(); }, 5000));
    const auto written = ModelContext(store).model<ClipboardItem>(id);
    EXPECT_EQ(QImage::fromData(written->mediaThumbnailData().value_or(QByteArray())).size(), QSize(80, 40));
    EXPECT_EQ(QImage::fromData(written->mediaPreviewData().value_or(QByteArray())).size(), QSize(400, 200));

    const auto doomed = seed(ClipboardItemType::media, std::nullopt, 1s);
    const qint64 doomedId = *doomed->persistentIdentifier();
    followUps.loadMediaArtwork(doomedId, QUrl::fromLocalFile(path));
    context().remove(doomed);
    ASSERT_TRUE(context().save());
    const int before = saves;
    drainWorker();
    EXPECT_EQ(saves, before);
    EXPECT_FALSE(ModelContext(store).model<ClipboardItem>(doomedId));
}

// ---- code previews ----

TEST(CodePreviewLines, ExcerptIsBoundedAndUnindented)
{
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(QStringLiteral("    \tline %1").arg(i));
    const QStringList lines = CodePreviewPrewarmer::previewLines(hundred.join(QLatin1Char('\n')));
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines.first(), QStringLiteral("line 0"));
    EXPECT_EQ(lines.last(), QStringLiteral("line 39"));

    EXPECT_EQ(CodePreviewPrewarmer::previewLines(QString(2000, QLatin1Char('x'))), QStringList{QString(500, QLatin1Char('x'))});
    EXPECT_EQ(CodePreviewPrewarmer::previewLines(QStringLiteral("a\r\n  b\n\nc")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString(), QStringLiteral("c")}));

    // Only the first 20,000 code units are split into lines.
    const QString longLine = QString(19990, QLatin1Char('y'));
    const QStringList cut = CodePreviewPrewarmer::previewLines(longLine + QStringLiteral("\nabcdefghijklmnop\nrest"));
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[1], QStringLiteral("abcdefghi"));
}

class PrewarmFixture : public StoreFixture {
protected:
    PrewarmFixture()
        : prewarmer(context(), [this](const QStringList& lines, const std::shared_ptr<ClipboardItem>& item,
                                      const std::optional<QString>& language, const QString& theme) {
              prepared.push_back({item->textContent().value_or(QString()), lines, language, theme});
          })
    {
    }

    struct Prepared {
        QString text;
        QStringList lines;
        std::optional<QString> language;
        QString theme;
    };

    std::shared_ptr<ClipboardItem> codeItem(const QString& text, std::chrono::seconds age, bool isPrepared = false)
    {
        auto item = ClipboardItem::create(ClipboardItemType::code);
        item->setTextContent(text);
        item->setTimestamp(clock.now().addSecs(-age.count()));
        if (isPrepared)
            item->setHighlightedLinesData(HighlightBlobCodec::encode({{QStringLiteral("preview_0"), QByteArray("x")}}));
        context().insert(item);
        return item;
    }

    std::vector<Prepared> prepared;
    CodePreviewPrewarmer prewarmer;
};

TEST_F(PrewarmFixture, OneItemIsPreparedWithItsLanguageAndTheTheme)
{
    auto withLanguage = codeItem(QStringLiteral("  fn main() {}\n\tlet x = 1;"), 1s);
    withLanguage->setCodeLanguage(QStringLiteral("Rust"));
    auto withoutLanguage = codeItem(QStringLiteral("x"), 2s);
    auto withoutText = ClipboardItem::create(ClipboardItemType::code);
    context().insert(withoutText);
    ASSERT_TRUE(context().save());

    prewarmer.prewarmCodePreview(*withLanguage->persistentIdentifier());
    prewarmer.prewarmCodePreview(*withoutLanguage->persistentIdentifier());
    prewarmer.prewarmCodePreview(*withoutText->persistentIdentifier());
    ASSERT_EQ(prepared.size(), 2u);
    EXPECT_EQ(prepared[0].lines, (QStringList{QStringLiteral("fn main() {}"), QStringLiteral("let x = 1;")}));
    EXPECT_EQ(prepared[0].language, QStringLiteral("rust"));
    EXPECT_EQ(prepared[0].theme, settings->codeTheme());
    EXPECT_FALSE(prepared[1].language);

    // A deleted item, or an identifier that names nothing: nothing prepared.
    const qint64 id = *withoutLanguage->persistentIdentifier();
    context().remove(withoutLanguage);
    ASSERT_TRUE(context().save());
    prewarmer.schedule(id);
    prewarmer.schedule(987654);
    QTest::qWait(20);
    EXPECT_EQ(prepared.size(), 2u);
}

TEST_F(PrewarmFixture, TheWalkSkipsPreparedItemsAndStopsAfter201UnlessForced)
{
    for (int i = 0; i < 300; ++i)
        codeItem(QStringLiteral("code %1").arg(i), std::chrono::seconds(i + 1));
    codeItem(QStringLiteral("prepared newest"), 0s, true);
    auto text = ClipboardItem::create(ClipboardItemType::text);
    text->setTextContent(QStringLiteral("not code"));
    context().insert(text);
    ASSERT_TRUE(context().save());

    prewarmer.prewarmAllCodePreviews(false);
    QTest::qWait(50);
    ASSERT_EQ(prepared.size(), 201u);
    EXPECT_EQ(prepared.front().text, QStringLiteral("code 0"));
    EXPECT_EQ(prepared.back().text, QStringLiteral("code 200"));

    prepared.clear();
    prewarmer.prewarmAllCodePreviews(true);
    QTest::qWait(50);
    EXPECT_EQ(prepared.size(), 301u);
    EXPECT_EQ(prepared.front().text, QStringLiteral("prepared newest"));
}

TEST_F(PrewarmFixture, AnUnforcedWalkOverPreparedItemsStartsNothing)
{
    for (int i = 0; i < 5; ++i)
        codeItem(QStringLiteral("ready %1").arg(i), std::chrono::seconds(i), true);
    auto unreadable = codeItem(QStringLiteral("unreadable blob"), 10s);
    unreadable->setHighlightedLinesData(QByteArray("not json"));
    ASSERT_TRUE(context().save());
    prewarmer.prewarmAllCodePreviews(false);
    QTest::qWait(20);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].text, QStringLiteral("unreadable blob"));
}

} // namespace
