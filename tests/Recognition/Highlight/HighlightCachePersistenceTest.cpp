/*
 * Checks how highlighted lines survive in a clipboard item's own fields and come back from there.
 * A blob of encoded lines, a theme name and a dark flag are put into an item or left by a
 * highlight request, then read through the cache. Between the item and its reader stands a decoded
 * copy that the cache holds per item, so several tests drop or count these copies to tell which
 * source answered. Writes back into the item are queued on the event loop: a result has to be
 * waited for, or events drained, before the item's fields are inspected.
 */
#include "HighlightCacheFixture.h"

#include "Recognition/Highlight/HighlightBlobCodec.h"
#include "Recognition/Highlight/HighlightLineArchive.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString github = QStringLiteral("GitHub");
const HighlightContext preview = HighlightContext::preview;

// Adds three helpers to the shared fixture: one fills an item's fields behind the cache's back,
// one reads a line as bare text, and one counts blob writes.
class PersistedLines : public HighlightCacheFixture {
protected:
    // Writes a blob into the item as a previous run would have left it.
    static void storeBlob(
        ClipboardItem& item, const QHash<QString, QString>& lines, std::optional<QString> theme, std::optional<bool> dark)
    {
        // Member names map to encoded archives here; the blob codec then packs the whole map into
        // one field.
        QHash<QString, QByteArray> archives;
        for (auto it = lines.constBegin(); it != lines.constEnd(); ++it)
            archives.insert(it.key(), *HighlightLineArchive::encode(AttributedText::plain(it.value())));
        // The three fields are set separately, so a test can leave the theme or the flag absent by
        // passing nullopt. The cache isn't told of the change, and a copy it decoded earlier would
        // go on answering.
        item.setHighlightedLinesData(HighlightBlobCodec::encode(archives));
        item.setHighlightedLinesTheme(theme);
        item.setHighlightedLinesIsDark(dark);
    }

    // Reduces the found line to its text, with nullopt for a miss. The theme is fixed to GitHub,
    // so a theme mismatch has to be set up on the stored side.
    std::optional<QString> persisted(
        const ClipboardItem& item, qint64 index, bool dark = true, HighlightContext context = preview)
    {
        const auto found = cache.persistedLine(item, index, dark, github, context);
        return found ? std::optional(found->text()) : std::nullopt;
    }

    // Counts the writes of the blob field into items of the main context.
    int blobWrites() const { return writes; }

    // Counting starts with this call; blob writes made earlier are not included.
    void countWrites()
    {
        QObject::connect(&store->mainContext(), &ModelContext::attributeChanged, &store->mainContext(),
            [this](PersistentModel*, int attribute) {
                // The theme and the dark flag are attributes of their own, so the filter keeps the
                // count to blob writes.
                if (attribute == ClipboardItem::Key::highlightedLinesData)
                    ++writes;
            });
    }

    int writes = 0;
};

} // namespace

TEST_F(PersistedLines, LineKeysNameTheContextAndIndex)
{
    // The other tests spell these member names by hand, so a changed prefix breaks them as well.
    // The grid prefix is "grid2", not "grid".
    EXPECT_EQ(HighlightCacheService::lineKey(HighlightContext::preview, 0), QStringLiteral("preview_0"));
    EXPECT_EQ(HighlightCacheService::lineKey(HighlightContext::grid, 12), QStringLiteral("grid2_12"));
}

// Theme and flag must both be present and equal to the request. One that is absent counts as a
// mismatch, not as a wildcard.
TEST_F(PersistedLines, TheBlobIsTrustedOnlyForItsThemeAndDarkFlag)
{
    struct Case {
        const char* name;
        std::optional<QString> theme;
        std::optional<bool> dark;
        bool requestDark;
        bool found;
    };
    const Case cases[] = {
        {"matching theme and flag", github, true, true, true},
        {"other dark flag", github, true, false, false},
        {"other theme", QStringLiteral("Xcode"), true, true, false},
        {"theme present, dark flag absent", github, std::nullopt, true, false},
        {"theme absent", std::nullopt, true, true, false},
    };
    for (const Case& c : cases) {
        // A new item for each case, so that no copy decoded for an earlier case can answer.
        auto item = liveItem();
        storeBlob(*item, {{QStringLiteral("preview_0"), QStringLiteral("x")}}, c.theme, c.dark);
        EXPECT_EQ(persisted(*item, 0, c.requestDark).has_value(), c.found) << c.name;
    }
    // The reverse situation: theme and flag match the request, but there is no data to go with
    // them.
    auto item = liveItem();
    item->setHighlightedLinesTheme(github);
    item->setHighlightedLinesIsDark(true);
    EXPECT_FALSE(persisted(*item, 0)) << "data absent";
}

TEST_F(PersistedLines, ALineStoredForAnotherDarkFlagReplacesTheWholeBlob)
{
    auto item = liveItem();
    storeBlob(*item,
        {{QStringLiteral("preview_0"), QStringLiteral("dark 0")}, {QStringLiteral("preview_1"), QStringLiteral("dark 1")}},
        github, true);
    EXPECT_FALSE(persisted(*item, 0, false));
    wait(cache.highlightedLines(QStringLiteral("light"), item, 3, std::nullopt, false, github, preview));
    EXPECT_EQ(item->highlightedLinesIsDark(), false);
    const auto lines = HighlightBlobCodec::decode(*item->highlightedLinesData());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->keys(), QStringList{QStringLiteral("preview_3")});
}

TEST_F(PersistedLines, DamagedBlobsReadAsAbsentAndAreReplacedByTheNextStore)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    // Built the way a blob member is: the archive's bytes in Base64. The array case wraps a good
    // archive, so it fails because of its shape and not its content.
    const QByteArray goodArchive = HighlightLineArchive::encode(AttributedText::plain(QStringLiteral("x")))->toBase64();
    // The cases go from the outside in: the container, then the member's type, its Base64, its
    // archive, and last an archive that decodes to empty text, which also reads as absent.
    const Case cases[] = {
        {"empty object", "{}"},
        {"not JSON", "\x00\x01garbage"},
        {"JSON array", "[\"" + goodArchive + "\"]"},
        {"member not a string", "{\"preview_0\": 7}"},
        {"member not Base64", "{\"preview_0\": \"***\"}"},
        {"archive damaged", "{\"preview_0\": \"" + QByteArray("not an archive").toBase64() + "\"}"},
        {"empty line", "{\"preview_0\": \"" + HighlightLineArchive::encode(AttributedText())->toBase64() + "\"}"},
    };
    for (const Case& c : cases) {
        auto item = liveItem();
        item->setHighlightedLinesData(c.data);
        item->setHighlightedLinesTheme(github);
        item->setHighlightedLinesIsDark(true);
        EXPECT_FALSE(persisted(*item, 0)) << c.name;
        // Besides waiting for the line, this lets the queued write reach the item. The next call
        // drops pending writes, so the order matters.
        wait(cache.highlightedLines(QStringLiteral("fresh"), item, 0, std::nullopt, true, github, preview));
        cache.removeEntries(item->id()); // read back from the item itself
        EXPECT_EQ(persisted(*item, 0), QStringLiteral("fresh")) << c.name;
    }
}

TEST_F(PersistedLines, OneDamagedMemberLeavesTheOthersReadable)
{
    auto item = liveItem();
    QJsonObject blob;
    // Valid Base64 around bytes that are no archive, so the JSON and Base64 steps succeed and the
    // damage shows in the archive step.
    blob.insert(QStringLiteral("preview_0"), QString::fromLatin1(QByteArray("damaged").toBase64()));
    blob.insert(QStringLiteral("preview_1"),
        QString::fromLatin1(HighlightLineArchive::encode(AttributedText::plain(QStringLiteral("good")))->toBase64()));
    item->setHighlightedLinesData(QJsonDocument(blob).toJson(QJsonDocument::Compact));
    item->setHighlightedLinesTheme(github);
    item->setHighlightedLinesIsDark(true);
    EXPECT_FALSE(persisted(*item, 0));
    EXPECT_EQ(persisted(*item, 1), QStringLiteral("good"));
}

TEST_F(PersistedLines, ABlobIsDecodedOncePerItem)
{
    auto item = liveItem();
    storeBlob(*item,
        {{QStringLiteral("preview_0"), QStringLiteral("a")}, {QStringLiteral("preview_1"), QStringLiteral("b")}}, github,
        true);
    EXPECT_EQ(persisted(*item, 0), QStringLiteral("a"));
    EXPECT_TRUE(cache.hasDecodedBlob(item->id()));
    // The decoded copy answers now, even though the item's own field changed.
    item->setHighlightedLinesData(QByteArray("{}"));
    EXPECT_EQ(persisted(*item, 1), QStringLiteral("b"));
}

TEST_F(PersistedLines, ADeletedItemHasNoStoredLines)
{
    auto item = liveItem();
    // The blob is complete and matches the request, so the miss below comes from the deletion
    // alone.
    storeBlob(*item, {{QStringLiteral("preview_0"), QStringLiteral("a")}}, github, true);
    store->mainContext().remove(item);
    EXPECT_FALSE(persisted(*item, 0));
}

// Room is limited to 64 decoded copies. The items were filled directly and have no queued writes,
// so dropping a copy loses nothing: the item's field can be decoded again.
TEST_F(PersistedLines, TheSixtyFifthBlobDropsTheOldestWhenNoWriteIsPending)
{
    std::vector<std::shared_ptr<ClipboardItem>> items;
    for (int i = 0; i < 65; ++i) {
        items.push_back(liveItem());
        storeBlob(*items.back(), {{QStringLiteral("preview_0"), QString::number(i)}}, github, true);
        // The read is what makes the cache decode and hold this item's blob.
        ASSERT_TRUE(persisted(*items.back(), 0));
    }
    EXPECT_EQ(cache.decodedBlobCount(), 64);
    EXPECT_FALSE(cache.hasDecodedBlob(items.front()->id()));
    // Exactly one copy went, since the second oldest is still there.
    EXPECT_TRUE(cache.hasDecodedBlob(items[1]->id()));
    EXPECT_TRUE(items.front()->highlightedLinesData().has_value());
    EXPECT_EQ(persisted(*items.front(), 0), QStringLiteral("0"));
}

// A copy with a queued write is the sole holder of lines not yet in the item, so it may not be
// dropped. With 64 such copies, the newcomer is the one that gives way.
TEST_F(PersistedLines, BlobsWithPendingWritesAreKeptAndANewBlobBeyondThemIsDropped)
{
    std::vector<std::shared_ptr<ClipboardItem>> items;
    // No events run inside this loop, so all 64 writes are still queued when it ends.
    for (int i = 0; i < 64; ++i) {
        items.push_back(liveItem());
        cache.storeDecodedBlob(github, true, {}, items.back()->id());
        cache.schedulePersist(items.back());
    }
    auto late = liveItem();
    wait(cache.highlightedLines(QStringLiteral("late"), late, 0, std::nullopt, true, github, preview));
    drainEvents();
    EXPECT_EQ(cache.decodedBlobCount(), 64);
    EXPECT_FALSE(cache.hasDecodedBlob(late->id()));
    for (const auto& item : items)
        EXPECT_EQ(item->highlightedLinesData(), QByteArray("{}"));
    // Its write found no blob; the line stays in memory.
    EXPECT_FALSE(late->highlightedLinesData().has_value());
    EXPECT_TRUE(cache.memoryLine(key(late->id(), 0)));
}

TEST_F(PersistedLines, LinesStoredInOneTurnMakeOneWrite)
{
    countWrites();
    auto item = liveItem();
    cache.persistedLine(*item, 0, true, github, preview); // nothing stored yet
    wait(cache.prewarm({QStringLiteral("a"), QStringLiteral("b")}, item, std::nullopt, true, github, preview));
    EXPECT_EQ(blobWrites(), 1);
    const auto lines = HighlightBlobCodec::decode(*item->highlightedLinesData());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 2);

    // Holding both answers lets one release() deliver them together, so that their lines share a
    // single queued write.
    fake.hold = true;
    auto first = cache.highlightedLines(QStringLiteral("c"), item, 0, std::nullopt, true, github, HighlightContext::grid);
    auto second = cache.highlightedLines(QStringLiteral("d"), item, 1, std::nullopt, true, github, HighlightContext::grid);
    fake.release();
    wait(first);
    wait(second);
    drainEvents();
    // One write came from the prewarm and one from the two grid lines.
    EXPECT_EQ(blobWrites(), 2);
    // The members are preview_0, preview_1, grid2_0 and grid2_1: the later write added to the
    // earlier lines.
    EXPECT_EQ(HighlightBlobCodec::decode(*item->highlightedLinesData())->size(), 4);
}

TEST_F(PersistedLines, RemoveEntriesWhileAWriteIsPendingWritesNothing)
{
    auto item = liveItem();
    cache.storeDecodedBlob(github, true, {{QStringLiteral("preview_0"), QByteArray("x")}}, item->id());
    cache.schedulePersist(item);
    // The write stays pending until the event loop runs, which gives removeEntries the chance to
    // cancel it.
    EXPECT_TRUE(cache.hasPendingWrite(item->id()));
    cache.removeEntries(item->id());
    EXPECT_FALSE(cache.hasPendingWrite(item->id()));
    drainEvents();
    EXPECT_FALSE(item->highlightedLinesData().has_value());
}

// The write checks the item when it runs, not when it is scheduled. Finding it deleted, it leaves
// the fields alone but still clears its pending mark.
TEST_F(PersistedLines, AnItemDeletedBeforeItsWriteRunsIsNotWritten)
{
    auto item = liveItem();
    cache.storeDecodedBlob(github, true, {}, item->id());
    cache.schedulePersist(item);
    store->mainContext().remove(item);
    drainEvents();
    EXPECT_FALSE(item->highlightedLinesData().has_value());
    EXPECT_FALSE(cache.hasPendingWrite(item->id()));
}

TEST_F(PersistedLines, LoadDecodedBlobCarriesTheRequestAndChangesNothing)
{
    auto item = liveItem();
    storeBlob(*item, {{QStringLiteral("preview_0"), QStringLiteral("a")}}, github, true);
    const auto trusted = cache.loadDecodedBlob(*item, github, true);
    EXPECT_EQ(trusted.lines.keys(), QStringList{QStringLiteral("preview_0")});
    // On a mismatch the result is an empty set of lines labelled with the requested theme and
    // flag, not with the stored ones.
    const auto other = cache.loadDecodedBlob(*item, QStringLiteral("Xcode"), false);
    EXPECT_EQ(other.theme, QStringLiteral("Xcode"));
    EXPECT_FALSE(other.isDark);
    EXPECT_TRUE(other.lines.isEmpty());
    // Loading returns a value and doesn't register it among the held copies.
    EXPECT_EQ(cache.decodedBlobCount(), 0);
}

// Theme and flag play no part here: an Xcode light blob still counts as holding grid lines.
// Missing or unreadable data counts as holding none.
TEST_F(PersistedLines, BlobHoldsContextLooksAtMemberNamesOnly)
{
    auto item = liveItem();
    EXPECT_FALSE(HighlightCacheService::blobHoldsContext(*item, preview));
    storeBlob(*item, {{QStringLiteral("grid2_0"), QStringLiteral("a")}}, QStringLiteral("Xcode"), false);
    EXPECT_FALSE(HighlightCacheService::blobHoldsContext(*item, preview));
    EXPECT_TRUE(HighlightCacheService::blobHoldsContext(*item, HighlightContext::grid));
    item->setHighlightedLinesData(QByteArray("not json"));
    EXPECT_FALSE(HighlightCacheService::blobHoldsContext(*item, HighlightContext::grid));
}
