/*
 * Exercises two layers of picture loading: the service that decodes, shares and caches pictures by
 * key, and the desktop thumbnailer that reads image files and the freedesktop thumbnail cache. The
 * service tests use a fake thumbnailer whose picture sizes reveal which path answered, and they
 * pump the event loop until a future has finished. Requests become keys made of a prefix and an
 * identifier or file URL; those keys decide what is shared, cached or counted as in flight. The
 * thumbnailer tests write real files, including hand-built cache entries with the text chunks such
 * entries carry.
 */
#include "PasteFixture.h"

#include "Panel/State/Images/ImageCacheService.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/Desktop/Thumbnailer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QImageWriter>
#include <QStandardPaths>
#include <QtEndian>

#include <atomic>

namespace {

QByteArray png(int width, int height, QColor color = Qt::green)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// Events are processed while waiting, because work that comes back to the GUI thread could not
// finish if the test simply blocked. After five seconds the test is marked as failed and gets
// nullopt; calling result() on an unfinished future would block instead.
std::optional<QImage> waitFor(QFuture<std::optional<QImage>> future)
{
    QDeadlineTimer deadline(5000);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(future.isFinished());
    return future.isFinished() ? future.result() : std::nullopt;
}

// Thumbnails from a table of paths; every other file has none. Counts the
// requests (they come from worker threads).
class FakeThumbnailer final : public Thumbnailer {
public:
    std::optional<QImage> thumbnail(const QString& path, int pixelSize) const override
    {
        ++thumbnailCalls;
        lastPixelSize = pixelSize;
        // The suffix alone decides, and the file is never opened. A picture is half as high as it
        // is wide while an icon is square, so a test can tell from the size which of the two it
        // got.
        if (!path.endsWith(QStringLiteral(".png")))
            return std::nullopt;
        QImage image(pixelSize, pixelSize / 2, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return image;
    }
    std::optional<QImage> fileIcon(const QString&, int pixelSize) const override
    {
        ++iconCalls;
        QImage icon(pixelSize, pixelSize, QImage::Format_ARGB32);
        icon.fill(Qt::gray);
        return icon;
    }
    // The counters are mutable because the overridden methods are const, and atomic because worker
    // threads write them while the test reads them.
    mutable std::atomic<int> thumbnailCalls = 0;
    mutable std::atomic<int> iconCalls = 0;
    mutable std::atomic<int> lastPixelSize = 0;
};

class ImageCacheServiceTest : public PasteFixture {
protected:
    std::shared_ptr<ClipboardItem> fileItem(const QUrl& url)
    {
        auto item = insert(ClipboardItemType::file);
        item->setFileURLString(url.toString());
        return item;
    }

    // Declared before the service that is built on it, so it is constructed first and outlives the
    // service.
    FakeThumbnailer thumbnailer;
    ImageCacheService service{thumbnailer, MemoryPressure::shared()};
};

TEST_F(ImageCacheServiceTest, RequestsForOneKeyShareOneDecoding)
{
    const QUuid id = QUuid::createUuid();
    const QString key = ImageCacheService::imageKey(QStringLiteral("thumb_"), id);
    EXPECT_EQ(key, QStringLiteral("thumb_") + id.toString(QUuid::WithoutBraces).toUpper());
    auto first = service.image(id, png(8, 4), QStringLiteral("thumb_"));
    auto second = service.image(id, png(8, 4), QStringLiteral("thumb_"));
    // The decoding may already have ended here on a fast machine, so the test only requires that
    // the loading flag and the future agree.
    EXPECT_EQ(service.isLoading(key), !first.isFinished());
    const auto a = waitFor(first);
    const auto b = waitFor(second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), QSize(8, 4));
    // Copies of one QImage share their cache key, while two separate decodings of the same bytes
    // would have different ones. Equal keys therefore prove that both requests got the same
    // decoded picture.
    EXPECT_EQ(a->cacheKey(), b->cacheKey()) << "decoded twice";
    EXPECT_FALSE(service.isLoading(key));
    ASSERT_TRUE(service.cached(key));
    EXPECT_EQ(service.cached(key)->cacheKey(), a->cacheKey());

    // A later request is answered from the cache at once.
    auto third = service.image(id, png(8, 4), QStringLiteral("thumb_"));
    EXPECT_TRUE(third.isFinished());
    EXPECT_EQ(third.result()->cacheKey(), a->cacheKey());
    // Another prefix is another picture.
    EXPECT_NE(waitFor(service.image(id, png(8, 4), QStringLiteral("large_")))->cacheKey(), a->cacheKey());
}

TEST_F(ImageCacheServiceTest, EveryWaiterOfASharedLoadGetsItsContinuation)
{
    // Three rows of one item ask while the decoding runs; each continues on
    // the GUI thread with the picture.
    const QUuid id = QUuid::createUuid();
    // Continuations given a context object run in that object's thread, through its event loop.
    // That is why the loop below has to process events before the count can rise.
    QObject context;
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        service.image(id, png(6, 6), QStringLiteral("link_"))
            .then(&context, [&answered](const std::optional<QImage>& image) {
                if (image && image->size() == QSize(6, 6))
                    ++answered;
            });
    QDeadlineTimer deadline(5000);
    while (answered < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(answered, 3);
}

TEST_F(ImageCacheServiceTest, NoBytesAnswerNothingEvenWhenTheKeyIsCached)
{
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(waitFor(service.image(id, png(2, 2), QStringLiteral("thumb_"))));
    // The first request has filled the cache for this key, so the empty answer must come from the
    // missing bytes being checked before the cache.
    auto answer = service.image(id, std::nullopt, QStringLiteral("thumb_"));
    EXPECT_TRUE(answer.isFinished());
    EXPECT_FALSE(answer.result());
}

TEST_F(ImageCacheServiceTest, BytesThatAreNoImageStoreNothingAndAreTriedAgain)
{
    const QUuid id = QUuid::createUuid();
    const QString key = ImageCacheService::imageKey(QStringLiteral("preview_"), id);
    EXPECT_FALSE(waitFor(service.image(id, QByteArray("not an image"), QStringLiteral("preview_"))));
    // A failure must leave neither a cache entry nor a loading mark, or the next request for this
    // key would never get to decode its new bytes.
    EXPECT_FALSE(service.cached(key));
    EXPECT_FALSE(service.isLoading(key)) << "a failed load must not stay in flight";
    // Fixed bytes under the same key now decode.
    const auto image = waitFor(service.image(id, png(3, 3), QStringLiteral("preview_")));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(3, 3));
}

TEST_F(ImageCacheServiceTest, ALoadThatHasEndedBeforeItsAnswerIsTakenLeavesNothingInFlight)
{
    // Decodings that have ended by the time the service takes their answer,
    // as a fast failure does on a busy machine.
    int decodings = 0;
    // This runner decodes on the spot and returns a finished future, so the end of a load always
    // comes before the service can handle its answer. With worker threads that order would depend
    // on timing.
    ImageCacheService quick(thumbnailer, MemoryPressure::shared(), [&decodings](ImageCacheService::Decoding decoding) {
        ++decodings;
        return QtFuture::makeReadyFuture(decoding());
    });
    const QUuid id = QUuid::createUuid();
    const QString key = ImageCacheService::imageKey(QStringLiteral("preview_"), id);
    const auto failed = quick.image(id, QByteArray("not an image"), QStringLiteral("preview_"));
    ASSERT_TRUE(failed.isFinished());
    EXPECT_FALSE(failed.result());
    // If the key were still marked as loading, the next request would join the ended failure and
    // never decode the good bytes.
    EXPECT_FALSE(quick.isLoading(key));
    const auto fixed = quick.image(id, png(3, 3), QStringLiteral("preview_"));
    ASSERT_TRUE(fixed.isFinished());
    ASSERT_TRUE(fixed.result());
    EXPECT_EQ(decodings, 2) << "the failed key is decoded again, not answered from the failure";
    EXPECT_TRUE(quick.cached(key));

    // A file without a thumbnail gets its type icon, and its key is free again.
    const QUrl notes = writeFile(QStringLiteral("quick.txt"), "text");
    // The name does not end in .png, so the fake gives no thumbnail and the icon is asked for.
    // That second step too has to end within the call and free the key.
    const auto icon = quick.thumbnail(*fileItem(notes), QStringLiteral("thumb_"));
    ASSERT_TRUE(icon.isFinished());
    EXPECT_TRUE(icon.result());
    EXPECT_FALSE(quick.isLoading(ImageCacheService::thumbnailKey(QStringLiteral("thumb_"), notes)));
}

TEST_F(ImageCacheServiceTest, TheCacheKeepsAtMostItsCountAndCostOfRealPixels)
{
    std::vector<QUuid> ids;
    // One picture more than the limit goes in. Each costs only 2 × 2 × 4 = 16 bytes, so the count
    // and not the cost pushes out the first one.
    for (int i = 0; i < ImageCacheService::countLimit + 1; ++i) {
        ids.push_back(QUuid::createUuid());
        ASSERT_TRUE(waitFor(service.image(ids.back(), png(2, 2), QStringLiteral("thumb_"))));
    }
    EXPECT_EQ(service.cache().count(), ImageCacheService::countLimit);
    EXPECT_FALSE(service.cached(ImageCacheService::imageKey(QStringLiteral("thumb_"), ids.front())));
    EXPECT_TRUE(service.cached(ImageCacheService::imageKey(QStringLiteral("thumb_"), ids.back())));

    // 2048 × 2048 device pixels cost 16 MiB each: three fit in 50 MiB, four do not.
    ImageMemoryCache cache(ImageCacheService::countLimit, ImageCacheService::totalCostLimit);
    QImage large(2048, 2048, QImage::Format_ARGB32);
    // With a ratio of 2 the picture measures 1024 × 1024 points. Counting points would give a
    // quarter of the memory really used, so the cost has to come from device pixels: 2048 × 2048 ×
    // 4 = 16,777,216 bytes.
    large.setDevicePixelRatio(2);
    EXPECT_EQ(ImageMemoryCache::costOf(large), 2048LL * 2048 * 4);
    for (int i = 0; i < 4; ++i)
        cache.insert(QString::number(i), large);
    // The fourth insert would bring the total to 64 MiB, so the oldest entry goes and 48 MiB
    // remain.
    EXPECT_EQ(cache.count(), 3);
    EXPECT_FALSE(cache.object(QStringLiteral("0")));
    EXPECT_LE(cache.totalCost(), ImageCacheService::totalCostLimit);

    // A look-up makes an entry recent: the oldest untouched one goes next.
    ASSERT_TRUE(cache.object(QStringLiteral("1")));
    // Entries 1, 2 and 3 are left and 1 has just been looked up, so the new entry displaces 2.
    cache.insert(QStringLiteral("4"), large);
    EXPECT_TRUE(cache.object(QStringLiteral("1")));
    EXPECT_FALSE(cache.object(QStringLiteral("2")));
}

TEST_F(ImageCacheServiceTest, MemoryPressureGivesBackHalfOrEverything)
{
    std::vector<QUuid> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(QUuid::createUuid());
        ASSERT_TRUE(waitFor(service.image(ids.back(), png(8, 8), QStringLiteral("thumb_"))));
    }
    // Each picture costs 8 × 8 × 4 = 256 bytes, 1024 in all. Half of that is 512, which leaves
    // room for the two newest.
    ASSERT_EQ(service.cache().totalCost(), 4 * 8 * 8 * 4);
    MemoryPressure::shared().post(MemoryPressure::Level::Warning);
    // No events are processed between posting and checking, so the service must have trimmed its
    // cache by the time post() returns.
    EXPECT_EQ(service.cache().count(), 2);
    EXPECT_FALSE(service.cached(ImageCacheService::imageKey(QStringLiteral("thumb_"), ids.front())));
    EXPECT_TRUE(service.cached(ImageCacheService::imageKey(QStringLiteral("thumb_"), ids.back())));
    MemoryPressure::shared().post(MemoryPressure::Level::Critical);
    EXPECT_EQ(service.cache().count(), 0);
}

TEST_F(ImageCacheServiceTest, FileThumbnailsAtTwiceTheirPointSizeWithTheTypeIconAsStandIn)
{
    const QUrl picture = writeFile(QStringLiteral("a.png"), png(4, 4));
    const QUrl notes = writeFile(QStringLiteral("notes.txt"), "text");
    auto pictureItem = fileItem(picture);
    auto notesItem = fileItem(notes);

    const auto thumb = waitFor(service.thumbnail(*pictureItem, QStringLiteral("thumb_")));
    ASSERT_TRUE(thumb);
    // 160 pixels are 80 points at twice the size; the large picture's 400 pixels are 200 points.
    EXPECT_EQ(thumbnailer.lastPixelSize, 160);
    const auto large = waitFor(service.largeThumbnail(*pictureItem, QStringLiteral("large_")));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->width(), 400);

    const auto icon = waitFor(service.thumbnail(*notesItem, QStringLiteral("thumb_")));
    ASSERT_TRUE(icon);
    // A thumbnail from the fake would be 160 × 80, so the square shows that this is the icon.
    EXPECT_EQ(icon->size(), QSize(160, 160));
    const int calls = thumbnailer.thumbnailCalls;
    // The result is taken without waiting, as the icon is cached under the same key a thumbnail
    // would have had.
    EXPECT_EQ(service.thumbnail(*notesItem, QStringLiteral("thumb_")).result()->cacheKey(), icon->cacheKey());
    EXPECT_EQ(thumbnailer.thumbnailCalls, calls) << "the icon is answered from the cache";
    EXPECT_EQ(thumbnailer.iconCalls, 1);

    // A changed file URL is a new key, so a new thumbnail.
    const QUrl moved = writeFile(QStringLiteral("b.png"), png(4, 4));
    pictureItem->setFileURLString(moved.toString());
    const QString movedKey = ImageCacheService::thumbnailKey(QStringLiteral("thumb_"), moved);
    // The cache is keyed by the URL, so the picture of the old file stays under its old key and
    // cannot be shown for the new one.
    EXPECT_FALSE(service.cached(movedKey));
    const int before = thumbnailer.thumbnailCalls;
    auto again = service.thumbnail(*pictureItem, QStringLiteral("thumb_"));
    EXPECT_EQ(service.isLoading(movedKey), !again.isFinished()) << "in flight exactly while its answer is pending";
    ASSERT_TRUE(waitFor(again));
    EXPECT_EQ(thumbnailer.thumbnailCalls, before + 1) << "the moved file gets a thumbnail of its own";
    EXPECT_TRUE(service.cached(movedKey));

    // Without a file there is nothing to start.
    auto text = insert(ClipboardItemType::text, QStringLiteral("no file"));
    EXPECT_FALSE(service.thumbnail(*text, QStringLiteral("thumb_")).result());
}

TEST_F(ImageCacheServiceTest, AnItemsSmallThumbnailIsKeptUnderItsFileElseItsIdentifierAndStoredByItsKind)
{
    // Only the key is formed from this path, so the file need not exist.
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/report.pdf"));
    const auto file = fileItem(url);
    // Both kinds of picture are stored on the item, so the answer shows that the item's kind picks
    // the field.
    file->setFileThumbnailData(QByteArray("file picture"));
    file->setMediaThumbnailData(QByteArray("not this one"));
    EXPECT_EQ(ImageCacheService::thumbnailKey(*file), QStringLiteral("thumb_") + url.toString(QUrl::FullyEncoded));
    EXPECT_EQ(ImageCacheService::storedThumbnailData(*file), QByteArray("file picture"));

    const auto media = insert(ClipboardItemType::media);
    media->setMediaThumbnailData(QByteArray("media picture"));
    // Without a file URL the key falls back to the item's identifier, in upper case and without
    // braces, the same form imageKey() gives.
    EXPECT_EQ(ImageCacheService::thumbnailKey(*media),
        QStringLiteral("thumb_") + media->id().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(ImageCacheService::storedThumbnailData(*media), QByteArray("media picture"));
}

TEST_F(ImageCacheServiceTest, AFileNoPictureCameOfIsTriedAgainOnlyOnceItChangesOrTheCacheIsCleared)
{
    const QString name = QStringLiteral("comes later.txt");
    auto item = fileItem(QUrl::fromLocalFile(dir.file(name)));
    const auto ask = [&] { return waitFor(service.thumbnail(*item, QStringLiteral("thumb_"))); };

    EXPECT_FALSE(ask()) << "the file is not there";
    EXPECT_EQ(thumbnailer.thumbnailCalls, 1);
    // The failure is remembered, so a row that asks again and again does not start a new attempt
    // each time.
    EXPECT_FALSE(ask());
    EXPECT_EQ(thumbnailer.thumbnailCalls, 1) << "nothing changed, so nothing is tried";

    writeFile(name, "notes");
    EXPECT_TRUE(ask()) << "the file came: it is tried again (and shows its type icon)";
    EXPECT_EQ(thumbnailer.thumbnailCalls, 2);

    QFile::remove(dir.file(name));
    // The type icon from the step before is still cached and would answer for the removed file, so
    // the cache is cleared first.
    service.releaseDecoded();
    EXPECT_FALSE(ask());
    EXPECT_EQ(thumbnailer.thumbnailCalls, 3);
    service.releaseDecoded();
    EXPECT_FALSE(ask());
    EXPECT_EQ(thumbnailer.thumbnailCalls, 4) << "a cleared cache forgets the failure too";
    // Critical memory pressure has to forget remembered failures just as releaseDecoded() does,
    // hence the fifth attempt.
    MemoryPressure::shared().post(MemoryPressure::Level::Critical);
    EXPECT_FALSE(ask());
    EXPECT_EQ(thumbnailer.thumbnailCalls, 5);
}

TEST_F(ImageCacheServiceTest, AnItemsSmallPictureIsItsFilesThumbnailElseThePictureStoredWithIt)
{
    const QUrl picture = writeFile(QStringLiteral("shown.png"), png(4, 4));
    const QByteArray stored = png(6, 6, Qt::red);
    // The expected size names the source: 160 × 80 is the fake's thumbnail, 6 × 6 the stored
    // picture, and no size means that nothing is shown.
    struct Case {
        const char* what;
        ClipboardItemType type;
        std::optional<QUrl> file;
        std::optional<QByteArray> storedData;
        std::optional<QSize> shown;
    };
    const Case cases[] = {
        {"a file with its picture", ClipboardItemType::file, picture, stored, QSize(160, 80)},
        {"a file that is gone", ClipboardItemType::file, QUrl::fromLocalFile(dir.file(QStringLiteral("gone.txt"))), stored,
            QSize(6, 6)},
        {"a picture without a file", ClipboardItemType::media, std::nullopt, stored, QSize(6, 6)},
        {"a gone file without a stored picture", ClipboardItemType::media,
            QUrl::fromLocalFile(dir.file(QStringLiteral("gone too.txt"))), std::nullopt, std::nullopt},
        {"a text", ClipboardItemType::text, std::nullopt, stored, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = insert(c.type);
        if (c.file)
            item->setFileURLString(c.file->toString());
        // Both fields get the same bytes, so the result does not depend on which one the item's
        // kind reads. The text item has them too and must still show nothing.
        item->setFileThumbnailData(c.storedData);
        item->setMediaThumbnailData(c.storedData);
        const std::optional<QImage> shown = waitFor(service.itemThumbnail(item));
        EXPECT_EQ(shown ? std::optional(shown->size()) : std::nullopt, c.shown);
    }
}

// The checksum PNG requires at the end of each chunk, worked out bit by bit. It starts from all
// ones and is inverted at the end, so empty data gives 0.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        // Subtracting the lowest bit from zero gives a mask of all ones when that bit is set and 0
        // otherwise, so the polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds one PNG text chunk: length, type, key, a zero byte, value and checksum. The length leaves
// out the four type bytes but the checksum includes them. For the key "Thumb::URI" and a value of
// 5 bytes the body has 4 + 10 + 1 + 5 = 20 bytes and the length field says 16.
QByteArray textChunk(const QByteArray& key, const QByteArray& value)
{
    const QByteArray body = "tEXt" + key + '\0' + value;
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(body.size() - 4), chunk.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return chunk + body + crc;
}

class DesktopThumbnailerTest : public PasteFixture {
protected:
    // A thumbnail in the freedesktop cache's folder for path.
    void storeCachedThumbnail(const QString& folder, const QString& path, qint64 mtime, QColor color)
    {
        // The encoded URI serves twice, as the text inside the entry and, hashed, as its file
        // name. Both must come from the same bytes for the entry to be found and accepted.
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
        const QString dirPath =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/") + folder;
        ASSERT_TRUE(QDir().mkpath(dirPath));
        QByteArray bytes = png(folder == QStringLiteral("normal") ? 128 : 256, 64, color);
        // The cache's text chunks come right after the header chunk.
        bytes.insert(33, textChunk("Thumb::MTime", QByteArray::number(mtime)));
        // Offset 33 is the 8-byte PNG signature plus the 25-byte header chunk. Inserting at the
        // same offset again puts this chunk in front of the time chunk.
        bytes.insert(33, textChunk("Thumb::URI", uri));
        const QString name =
            QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
        QFile file(dirPath + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    DesktopThumbnailer thumbnailer;
};

TEST_F(DesktopThumbnailerTest, ACurrentCacheEntryIsUsedAndAStaleOneIgnored)
{
    // The content cannot be decoded as a picture, so whatever the thumbnailer returns for this
    // file must come from the cache folder.
    const QUrl video = writeFile(QStringLiteral("clip.mp4"), "not really a video");
    const qint64 mtime = QFileInfo(video.toLocalFile()).lastModified().toSecsSinceEpoch();
    EXPECT_FALSE(thumbnailer.thumbnail(video.toLocalFile(), 160));

    storeCachedThumbnail(QStringLiteral("large"), video.toLocalFile(), mtime - 10, Qt::red);
    EXPECT_FALSE(thumbnailer.thumbnail(video.toLocalFile(), 160)) << "made from an older file";

    // The entry is current but 128 pixels wide: too small for a request of 160, enough for one of
    // 100, which is then scaled down.
    storeCachedThumbnail(QStringLiteral("normal"), video.toLocalFile(), mtime, Qt::red);
    EXPECT_FALSE(thumbnailer.thumbnail(video.toLocalFile(), 160)) << "too small for 160 pixels";
    ASSERT_TRUE(thumbnailer.thumbnail(video.toLocalFile(), 100));
    EXPECT_EQ(thumbnailer.thumbnail(video.toLocalFile(), 100)->width(), 100);

    // This replaces the stale large entry, as the same path gives the same file name. Blue tells
    // it apart from the red entry in the normal folder.
    storeCachedThumbnail(QStringLiteral("large"), video.toLocalFile(), mtime, Qt::blue);
    const auto cached = thumbnailer.thumbnail(video.toLocalFile(), 160);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->width(), 160);
    EXPECT_EQ(cached->pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(DesktopThumbnailerTest, ImagesAreDecodedToFitAndOtherFilesHaveNone)
{
    const QUrl wide = writeFile(QStringLiteral("wide.png"), png(640, 320));
    const auto picture = thumbnailer.thumbnail(wide.toLocalFile(), 160);
    ASSERT_TRUE(picture);
    // The picture is scaled by a quarter, from 640 × 320, so its shape is kept and its longer side
    // fits 160.
    EXPECT_EQ(picture->size(), QSize(160, 80));
    const QUrl small = writeFile(QStringLiteral("small.png"), png(20, 10));
    EXPECT_EQ(thumbnailer.thumbnail(small.toLocalFile(), 160)->size(), QSize(20, 10)) << "never enlarged";
    EXPECT_FALSE(thumbnailer.thumbnail(writeFile(QStringLiteral("t.txt"), "text").toLocalFile(), 160));
    EXPECT_FALSE(thumbnailer.thumbnail(dir.file(QStringLiteral("missing.png")), 160));
}

} // namespace
