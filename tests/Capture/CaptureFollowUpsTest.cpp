// The enrichment after a saved capture: link previews, image previews and
// the artwork of audio files.
#include "CaptureStoreFixture.h"

#include <QCoreApplication>

namespace {

// Lets a test step in between a request and its answer. Each page fetch is logged in fetched and
// gets an open promise in pages, which answer() fulfils when the test says so. Image work runs on
// worker, and its result reaches this thread when the event loop runs. In between, a test can
// delete or change the item.
class FollowUpFixture : public StoreFixture {
protected:
    FollowUpFixture()
        : followUps(context(), worker, [this](const QUrl& url) {
            // A QPromise destroyed before it finishes cancels its future, so pages holds on to the
            // promise after this call returns.
            fetched.append(url);
            auto promise = std::make_shared<QPromise<LinkMetadata>>();
            promise->start();
            pages.push_back(promise);
            return promise->future();
        })
    {
        // This counts the tests' own saves through the context too, so they note the count right
        // before the step they measure.
        QObject::connect(&context(), &ModelContext::didSave, &context(), [this] { ++saves; });
    }

    void answer(const LinkMetadata& metadata)
    {
        pages.back()->addResult(metadata);
        pages.back()->finish();
        QCoreApplication::processEvents(); // the answer reaches the follow-ups as a queued call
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

    // followUps is given the worker, and its fetcher fills fetched and pages, so it is declared
    // after them: it is built last and destroyed first.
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
    // The page's title is used when the source gave none or a blank one: a title of space, newline
    // and tab ends as "Page title", while "Source title" stays. The other fields are taken from
    // the page as they are, and an answer with nothing in it causes no save.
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
        // Read through a new context, so a value that was set on the live item but not saved would
        // show as missing.
        const auto stored = ModelContext(store).model<ClipboardItem>(id);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->linkTitle(), c.storedTitle) << c.name;
        EXPECT_EQ(stored->linkDescription(), c.description) << c.name;
        EXPECT_EQ(stored->linkThumbnailData(), c.page.thumbnailData) << c.name;
        EXPECT_EQ(stored->linkPreviewData(), c.page.previewData) << c.name;
    }
    // The five requests used the same address, so the count also shows that an earlier answer is
    // not reused.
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
    // saved() supplies just the identifier; the item returned is loaded through context(), which
    // was also given to the follow-ups, so a test can watch the preview appear on it.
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
    // The same picture is stored again next and has to count as inserted, so the earlier item must
    // be gone or the new capture could be taken for a duplicate.
    context().remove(item);
    ASSERT_TRUE(context().save());
    auto retyped = stored();
    followUps.loadImagePreview(*retyped->persistentIdentifier(), picture);
    // The change is made before the event loop runs again, so it comes ahead of the preview's
    // arrival even if the worker has already finished scaling.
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
        // The zero bytes are added as one-byte arrays because a literal is appended just up to its
        // first zero. They are the text encoding, the end of the MIME type and the end of an empty
        // description; 3 is the front cover type.
        const QByteArray body =
            QByteArray(1, '\0') + "image/png" + QByteArray(1, '\0') + QByteArray(1, '\x03') + QByteArray(1, '\0') + picture;
        const quint32 size = static_cast<quint32>(body.size());
        frames += "APIC";
        // Frame sizes are plain big-endian numbers in this tag version, while the tag size below
        // carries 7 bits to a byte: 300 is 00 00 01 2C here and would be 00 00 02 2C there, as 300
        // = 2 * 128 + 44.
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
        // The header bytes FF FB 90 00 mean 128 kbit/s at 44.1 kHz, which makes a frame of 144 *
        // 128000 / 44100 = 417 bytes, rounded down, so the next header lies where a reader looks
        // for it.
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
    // The longer side becomes 80 in the thumbnail and 400 in the preview: 600x300 gives 80x40 and
    // 400x200. A smaller picture is enlarged, 100x200 to a preview of 200x400. A picture that
    // cannot be decoded is passed over for the next one.
    const Case cases[] = {
        {"one picture", {testPng(600, 300, Qt::green)}, QSize(80, 40), QSize(400, 200)},
        {"an undecodable picture first", {QByteArray("not a picture"), testPng(100, 200, Qt::green)}, QSize(40, 80),
            QSize(200, 400)},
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
    // The wait looked at the thumbnail alone and the store is read at once, so this also needs
    // preview and save to come in the same step.
    const auto written = ModelContext(store).model<ClipboardItem>(id);
    EXPECT_EQ(QImage::fromData(written->mediaThumbnailData().value_or(QByteArray())).size(), QSize(80, 40));
    EXPECT_EQ(QImage::fromData(written->mediaPreviewData().value_or(QByteArray())).size(), QSize(400, 200));

    const auto doomed = seed(ClipboardItemType::media, std::nullopt, 1s);
    const qint64 doomedId = *doomed->persistentIdentifier();
    followUps.loadMediaArtwork(doomedId, QUrl::fromLocalFile(path));
    // Removed before the event loop runs, so the artwork arrives for an item that is gone;
    // drainWorker() makes sure it has arrived before the saves are compared.
    context().remove(doomed);
    ASSERT_TRUE(context().save());
    const int before = saves;
    drainWorker();
    EXPECT_EQ(saves, before);
    EXPECT_FALSE(ModelContext(store).model<ClipboardItem>(doomedId));
}

} // namespace
