/*
 * Exercises the in-memory side of the highlight cache and the requests that fill it. Lines live
 * under a key of item, index, dark flag, theme and context, and an order list of key and
 * generation pairs decides which line goes first when the cap is passed. A request that misses
 * goes to the fake highlighter, and its result lands in memory and, while the item is live, in the
 * item's blob. The tests look at the fake's recorded calls and instance count to see whether the
 * highlighter was asked, and hold its answers to place deletions or other requests in the middle
 * of one.
 */
#include "HighlightCacheFixture.h"

#include "Platform/Core/MemoryPressure.h"
#include "Recognition/Highlight/HighlightBlobCodec.h"
#include "support/FakeClock.h"

namespace {

// The trailing underscore keeps the fixture's name apart from the class under test, which the
// tests also name directly.
class HighlightCacheService_ : public HighlightCacheFixture {
protected:
    // Stores count lines of one item under indices first, first + 1, ...
    void storeLines(const QUuid& id, int count, int first = 0)
    {
        // Text and index agree, and stores run in index order, so the lowest index is the oldest
        // line.
        for (int i = first; i < first + count; ++i)
            cache.storeInMemory(key(id, i), line(QString::number(i)));
    }
};

} // namespace

// The cap grows by 20 lines per history entry and doesn't fall below 2000. A limit of 150 gives
// 3000, while 50 would give 1000 and is raised to 2000, as is 0.
TEST_F(HighlightCacheService_, LineCapFollowsTheHistoryLimit)
{
    struct Case {
        qint64 historyLimit;
        int cap;
    };
    for (const Case c : {Case{50, 2000}, Case{100, 2000}, Case{150, 3000}, Case{200, 4000}, Case{0, 2000}}) {
        settings.setHistoryLimit(c.historyLimit);
        EXPECT_EQ(cache.lineCap(), c.cap) << c.historyLimit;
    }
}

TEST_F(HighlightCacheService_, AStoreAboveTheCapDropsTheLineStoredFirst)
{
    // Raises the cap to 150 * 20 = 3000, so this test doesn't rest on the minimum.
    settings.setHistoryLimit(150);
    const QUuid id = QUuid::createUuid();
    storeLines(id, 3000);
    EXPECT_EQ(cache.memoryLineCount(), 3000);
    cache.storeInMemory(key(id, 3000), line(QStringLiteral("new")));
    EXPECT_EQ(cache.memoryLineCount(), 3000);
    EXPECT_FALSE(cache.memoryLine(key(id, 0)));
    EXPECT_TRUE(cache.memoryLine(key(id, 1)));
    EXPECT_EQ(cache.memoryLine(key(id, 3000)), line(QStringLiteral("new")));
}

TEST_F(HighlightCacheService_, ReadingALineDoesNotRenewIt)
{
    const QUuid id = QUuid::createUuid();
    storeLines(id, 2000);
    ASSERT_TRUE(cache.memoryLine(key(id, 0)));
    cache.storeInMemory(key(id, 2000), line(QStringLiteral("x")));
    EXPECT_FALSE(cache.memoryLine(key(id, 0)));
}

// Replacing a line appends a new pair and leaves the old one in the list. A pair counts only while
// its generation is still the one held for its key, which spares a search through the list on each
// store.
TEST_F(HighlightCacheService_, StoringAKeyAgainLeavesAStalePairThatDropsWithoutEffect)
{
    const QUuid id = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    cache.storeInMemory(key(id, 0), line(QStringLiteral("first")));
    cache.storeInMemory(key(other, 0), line(QStringLiteral("other")));
    cache.storeInMemory(key(id, 0), line(QStringLiteral("second")));
    EXPECT_EQ(cache.memoryLineCount(), 2);
    // Two lines but three pairs: generation 0 for id is stale, 1 belongs to other, and 2 is id's
    // current one.
    EXPECT_EQ(cache.cacheOrderLength(), 3);
    EXPECT_EQ(cache.memoryLine(key(id, 0)), line(QStringLiteral("second")));

    // Up to the cap, then one more: the stale pair goes first, without
    // effect, then the oldest current line (other's).
    storeLines(QUuid::createUuid(), 1999);
    // 2 + 1999 makes 2001 lines, one too many. Dropping generation 0 frees nothing, so eviction
    // goes on to generation 1, which is other's line.
    EXPECT_EQ(cache.memoryLineCount(), 2000);
    EXPECT_EQ(cache.memoryLine(key(id, 0)), line(QStringLiteral("second")));
    EXPECT_FALSE(cache.memoryLine(key(other, 0)));
}

// Replacing a line uses up a generation just as a new key does: three stores and one replacement
// move the counter from 0 to 4.
TEST_F(HighlightCacheService_, GenerationsRiseWithEveryStore)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(cache.nextGeneration(), 0);
    storeLines(id, 3);
    cache.storeInMemory(key(id, 0), line(QStringLiteral("again")));
    EXPECT_EQ(cache.nextGeneration(), 4);
}

// The number kept is half rounded down, so five lines leave two and a single line leaves none.
TEST_F(HighlightCacheService_, MemoryPressureKeepsTheNewerHalf)
{
    struct Case {
        int held;
        int left;
    };
    for (const Case c : {Case{5, 2}, Case{1, 0}, Case{0, 0}}) {
        // Each case starts from an empty memory, so the counts are those of its own lines.
        cache.resetMemoryCache();
        const QUuid id = QUuid::createUuid();
        storeLines(id, c.held);
        MemoryPressure::shared().post(MemoryPressure::Level::Warning);
        drainEvents();
        EXPECT_EQ(cache.memoryLineCount(), c.left) << c.held;
        for (int i = c.held - c.left; i < c.held; ++i)
            EXPECT_TRUE(cache.memoryLine(key(id, i))) << c.held << " line " << i;
    }
    // The last case left memory empty, so these four lines are all there is. The critical level
    // halves just as the warning does.
    const QUuid id = QUuid::createUuid();
    storeLines(id, 4);
    MemoryPressure::shared().post(MemoryPressure::Level::Critical);
    drainEvents();
    EXPECT_EQ(cache.memoryLineCount(), 2);
}

TEST_F(HighlightCacheService_, MemoryPressureLeavesTheDecodedBlobs)
{
    auto item = liveItem();
    wait(cache.prewarm({QStringLiteral("a"), QStringLiteral("b")}, item, std::nullopt, true, QStringLiteral("GitHub"),
        HighlightContext::preview));
    MemoryPressure::shared().post(MemoryPressure::Level::Warning);
    drainEvents();
    // One of the two prewarmed lines is gone from memory, while the decoded blob of the item
    // stays.
    EXPECT_EQ(cache.memoryLineCount(), 1);
    EXPECT_TRUE(cache.hasDecodedBlob(item->id()));
}

TEST_F(HighlightCacheService_, AssigningTheThemeEmptiesMemoryAndKeepsGenerationsAndBlobs)
{
    // The fixture's cache isn't connected to the settings by itself, so the test installs the
    // reset that a theme assignment triggers.
    settings.setHighlightLineCacheReset([this] { cache.resetMemoryCache(); });
    auto item = liveItem();
    wait(cache.prewarm(
        {QStringLiteral("int a;")}, item, QStringLiteral("cpp"), true, QStringLiteral("GitHub"), HighlightContext::preview));
    const qint64 generation = cache.nextGeneration();
    ASSERT_EQ(cache.memoryLineCount(), 1);

    // Assignment alone triggers the reset; the setter doesn't skip an equal value.
    settings.setCodeTheme(settings.codeTheme()); // the same theme again
    EXPECT_EQ(cache.memoryLineCount(), 0);
    // The order list has to be emptied along with the lines, or it would start out full of stale
    // pairs.
    EXPECT_EQ(cache.cacheOrderLength(), 0);
    EXPECT_FALSE(cache.memoryLine(key(item->id(), 0)));
    EXPECT_TRUE(cache.hasDecodedBlob(item->id()));
    cache.storeInMemory(key(item->id(), 0), line(QStringLiteral("x")));
    // The counter goes on from its old value, so generations stay unique across a reset.
    EXPECT_EQ(cache.nextGeneration(), generation + 1);
}

// The text is not part of the key. A request for index 3 gets the held line even though it brings
// different text, so lines of an item whose text changes must be removed first.
TEST_F(HighlightCacheService_, ALineHeldInMemoryAsksNothingOfTheHighlighterNorTheBlob)
{
    auto item = liveItem();
    cache.storeInMemory(key(item->id(), 3), line(QStringLiteral("held")));
    auto result = cache.highlightedLines(
        QStringLiteral("other text"), item, 3, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview);
    wait(result);
    EXPECT_EQ(result.result(), line(QStringLiteral("held")));
    EXPECT_TRUE(fake.calls.isEmpty());
    // The highlighter is created on first need, and a hit doesn't need one.
    EXPECT_EQ(fake.instances, 0);
    EXPECT_FALSE(cache.hasPendingWrite(item->id()));
    EXPECT_FALSE(item->highlightedLinesData().has_value());
}

// Follows a miss to all its destinations: the returned future, the memory entry, and the item's
// blob with its theme and flag.
TEST_F(HighlightCacheService_, AMissHighlightsStoresAndPersistsTheLine)
{
    auto item = liveItem();
    auto result = cache.highlightedLines(QStringLiteral("let x = 1"), item, 2, QStringLiteral("swift"), false,
        QStringLiteral("GitHub"), HighlightContext::grid);
    wait(result);
    const AttributedText expected = FakeSyntaxHighlighter::highlighted(QStringLiteral("let x = 1"), githubColors(false));
    EXPECT_EQ(result.result(), expected);
    ASSERT_EQ(fake.calls.size(), 1);
    EXPECT_EQ(fake.calls[0].language, QStringLiteral("swift"));
    // The lookup must repeat the flag, theme and context of the request, since the helper's
    // defaults are dark and preview.
    EXPECT_EQ(cache.memoryLine(key(item->id(), 2, false, QStringLiteral("GitHub"), HighlightContext::grid)), expected);
    EXPECT_EQ(item->highlightedLinesTheme(), QStringLiteral("GitHub"));
    EXPECT_EQ(item->highlightedLinesIsDark(), false);
    EXPECT_TRUE(HighlightCacheService::blobHoldsContext(*item, HighlightContext::grid));
    EXPECT_FALSE(HighlightCacheService::blobHoldsContext(*item, HighlightContext::preview));
}

TEST_F(HighlightCacheService_, DarkAndLightAreSeparateEntries)
{
    auto item = liveItem();
    // The light request comes second. It can't share a blob with the dark line, but in memory the
    // flag is part of the key and both remain.
    for (const bool dark : {true, false})
        wait(cache.highlightedLines(
            QStringLiteral("x"), item, 0, std::nullopt, dark, QStringLiteral("GitHub"), HighlightContext::preview));
    EXPECT_EQ(fake.calls.size(), 2);
    EXPECT_EQ(cache.memoryLineCount(), 2);
    EXPECT_NE(cache.memoryLine(key(item->id(), 0, true)), cache.memoryLine(key(item->id(), 0, false)));
}

// A highlighter that answers with nothing and one that throws are treated alike: the caller gets
// the unstyled text, not an error. The plain line is also cached, so a later request for the key
// is a hit.
TEST_F(HighlightCacheService_, AFailedOrThrowingHighlightGivesThePlainLineEverywhere)
{
    for (const auto answer : {FakeSyntaxHighlighter::Answer::Fail, FakeSyntaxHighlighter::Answer::Throw}) {
        fake.answer = answer;
        // A new item keeps the first answer's cached line from serving the second.
        auto item = liveItem();
        auto result = cache.highlightedLines(QStringLiteral("x = 1"), item, 0, QStringLiteral("python"), true,
            QStringLiteral("GitHub"), HighlightContext::preview);
        wait(result);
        EXPECT_EQ(result.result(), line(QStringLiteral("x = 1")));
        EXPECT_EQ(cache.memoryLine(key(item->id(), 0)), line(QStringLiteral("x = 1")));
        // The plain line is persisted like a highlighted one.
        cache.resetMemoryCache();
        EXPECT_EQ(cache.persistedLine(*item, 0, true, QStringLiteral("GitHub"), HighlightContext::preview),
            line(QStringLiteral("x = 1")));
    }
}

// Nothing tracks requests under way, so a second one for the same key asks the highlighter again.
// Both results are stored, the later over the earlier.
TEST_F(HighlightCacheService_, RequestsForOneKeyAreNotJoined)
{
    fake.hold = true;
    auto item = liveItem();
    auto first = cache.highlightedLines(
        QStringLiteral("a"), item, 0, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview);
    auto second = cache.highlightedLines(
        QStringLiteral("a"), item, 0, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview);
    // Checked before the release: both requests have reached the highlighter while neither is
    // answered.
    EXPECT_EQ(fake.calls.size(), 2);
    fake.release();
    wait(first);
    wait(second);
    EXPECT_EQ(cache.memoryLineCount(), 1);
    // The second store left the first one's pair stale, hence two pairs for one line.
    EXPECT_EQ(cache.cacheOrderLength(), 2);
}

TEST_F(HighlightCacheService_, RemoveEntriesForgetsOneItemOnly)
{
    const QUuid id = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    cache.storeInMemory(key(id, 0), line(QStringLiteral("a")));
    // Differs from the line above in index, flag, theme and context, to show that removal goes by
    // the item's id alone.
    cache.storeInMemory(key(id, 1, false, QStringLiteral("Xcode"), HighlightContext::grid), line(QStringLiteral("b")));
    cache.storeInMemory(key(other, 0), line(QStringLiteral("c")));

    // An id without entries is accepted and changes nothing.
    cache.removeEntries(QUuid::createUuid());
    EXPECT_EQ(cache.memoryLineCount(), 3);

    cache.removeEntries(id);
    EXPECT_EQ(cache.memoryLineCount(), 1);
    EXPECT_TRUE(cache.memoryLine(key(other, 0)));
    EXPECT_EQ(cache.cacheOrderLength(), 3); // the removed lines' pairs turn stale
}

// Storing one key over and over doesn't exceed the cap on lines, so eviction doesn't trim the
// order list. It needs a bound of its own: 5000 stores must leave at most 2 * 2000 = 4000 pairs.
TEST_F(HighlightCacheService_, StalePairsDoNotPileUpPastTwiceTheCap)
{
    const QUuid id = QUuid::createUuid();
    for (int round = 0; round < 5000; ++round)
        cache.storeInMemory(key(id, 0), line(QStringLiteral("same key")));
    EXPECT_EQ(cache.memoryLineCount(), 1);
    EXPECT_LE(cache.cacheOrderLength(), 2 * cache.lineCap());
    // Together with the line of id this makes exactly 2000, so the next store is the first to
    // evict. Trimming must have kept id's current pair, and kept it in front of the newer ones.
    storeLines(QUuid::createUuid(), 1999);
    cache.storeInMemory(key(QUuid::createUuid(), 0), line(QStringLiteral("over the cap")));
    // The line of id is the oldest current one, so it is the one that goes.
    EXPECT_EQ(cache.memoryLineCount(), 2000);
    EXPECT_FALSE(cache.memoryLine(key(id, 0)));
}

TEST_F(HighlightCacheService_, ReleasedHighlighterIsCreatedAgainOnNextUse)
{
    auto item = liveItem();
    wait(cache.highlightedLines(
        QStringLiteral("a"), item, 0, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview));
    EXPECT_TRUE(cache.hasHighlighter());
    cache.releaseHighlighter();
    EXPECT_FALSE(cache.hasHighlighter());
    wait(cache.highlightedLines(
        QStringLiteral("b"), item, 1, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview));
    // One instance before the release and one after it; releasing discards the object instead of
    // pausing it.
    EXPECT_EQ(fake.instances, 2);
}

// The highlighter is dropped once a full quiet time passes without a use, and each use starts the
// count afresh. Dropping it must not lose a request already under way.
TEST_F(HighlightCacheService_, TheHighlighterGoesAfterItsQuietTimeAndComesBackOnTheNextMiss)
{
    using std::chrono::seconds;
    FakeClock clock;
    // A cache of its own over the same fake state, so instances and calls are counted in the
    // fixture's state.
    HighlightCacheService quiet([this] { return std::make_unique<FakeSyntaxHighlighter>(fake); });
    // Each call makes a new item, so index 0 misses every time and the highlighter is really used.
    const auto highlight = [&](const QString& text, qint64 index) {
        return quiet.highlightedLines(
            text, liveItem(), index, QStringLiteral("python"), true, QStringLiteral("GitHub"), HighlightContext::preview);
    };
    const seconds quietTime = HighlightCacheService::highlighterQuietTime;

    wait(highlight(QStringLiteral("a = 1"), 0));
    clock.advance(quietTime - seconds(1));
    wait(highlight(QStringLiteral("b = 2"), 0)); // a use starts the quiet time again
    // More than one quiet time may have passed since the first use, but a second is still missing
    // since the latest one.
    clock.advance(quietTime - seconds(1));
    EXPECT_TRUE(quiet.hasHighlighter());
    // This second completes the quiet time after the second use, and the highlighter goes at that
    // point.
    clock.advance(seconds(1));
    EXPECT_FALSE(quiet.hasHighlighter());
    EXPECT_EQ(fake.instances, 1);

    // Released while a line is being highlighted: that line still arrives.
    fake.hold = true;
    const auto pending = highlight(QStringLiteral("c = 3"), 0);
    // The new instance is made when the request starts, not when it is answered.
    EXPECT_EQ(fake.instances, 2);
    clock.advance(quietTime);
    EXPECT_FALSE(quiet.hasHighlighter());
    fake.release();
    wait(pending);
    EXPECT_EQ(pending.result().text(), QStringLiteral("c = 3"));
    // A styled result shows that the highlighter's own answer arrived and not the plain fallback
    // for a failure.
    EXPECT_FALSE(pending.result().isPlain());

    fake.hold = false;
    wait(highlight(QStringLiteral("d = 4"), 0));
    EXPECT_EQ(fake.instances, 3);
    // Four requests went to three instances; the first instance served two of them.
    EXPECT_EQ(fake.calls.size(), 4);
}

TEST_F(HighlightCacheService_, PrewarmHighlightsEveryLineIntoMemoryAndTheBlob)
{
    auto item = liveItem();
    // A line of another context already stored survives the prewarm.
    wait(cache.highlightedLines(
        QStringLiteral("grid line"), item, 0, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::grid));
    // The empty last line is no exception: it is sent to the highlighter and stored like the
    // others.
    const QStringList lines{QStringLiteral("def f():"), QStringLiteral("    return 1"), QString()};
    wait(cache.prewarm(lines, item, QStringLiteral("python"), true, QStringLiteral("GitHub"), HighlightContext::preview));
    ASSERT_EQ(fake.calls.size(), 4);
    for (int i = 0; i < 3; ++i) {
        // Call 0 was the grid line, so prewarm line i is call i + 1.
        EXPECT_EQ(fake.calls[i + 1].text, lines[i]);
        EXPECT_EQ(fake.calls[i + 1].language, QStringLiteral("python"));
        EXPECT_EQ(cache.memoryLine(key(item->id(), i)), FakeSyntaxHighlighter::highlighted(lines[i], githubColors(true)));
    }
    cache.resetMemoryCache();
    cache.removeEntries(QUuid()); // no effect; the decoded blob is what is read below
    // With memory emptied, the styled line has to come from the blob, which shows that its colours
    // are kept there and not just its text.
    EXPECT_EQ(cache.persistedLine(*item, 1, true, QStringLiteral("GitHub"), HighlightContext::preview),
        FakeSyntaxHighlighter::highlighted(lines[1], githubColors(true)));
    // The grid line shares the theme and flag of the prewarm, so its member stays beside the new
    // ones.
    EXPECT_TRUE(cache.persistedLine(*item, 0, true, QStringLiteral("GitHub"), HighlightContext::grid));
    EXPECT_TRUE(HighlightCacheService::blobHoldsContext(*item, HighlightContext::preview));
}

// Prewarming doesn't look for lines it could reuse. The same two lines are highlighted twice,
// which makes four calls.
TEST_F(HighlightCacheService_, PrewarmHighlightsLinesTheBlobAlreadyHolds)
{
    auto item = liveItem();
    const QStringList lines{QStringLiteral("a"), QStringLiteral("b")};
    wait(cache.prewarm(lines, item, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview));
    wait(cache.prewarm(lines, item, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview));
    EXPECT_EQ(fake.calls.size(), 4);
    EXPECT_FALSE(fake.calls[0].language.has_value()); // automatic detection
}

// Even without lines the blob is stored, so an item that had no data ends up with an empty object,
// a theme and a flag.
TEST_F(HighlightCacheService_, PrewarmOfAnEmptyListStoresTheCurrentBlobAgain)
{
    auto item = liveItem();
    wait(cache.prewarm({}, item, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview));
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_EQ(item->highlightedLinesData(), QByteArray("{}"));
    EXPECT_EQ(item->highlightedLinesTheme(), QStringLiteral("GitHub"));
    EXPECT_EQ(item->highlightedLinesIsDark(), true);
}

TEST_F(HighlightCacheService_, PrewarmOfADeletedItemDoesNothing)
{
    auto item = liveItem();
    store->mainContext().remove(item);
    // The second way of not being live: an item that was not inserted into a context at all.
    auto unattached = ClipboardItem::create(ClipboardItemType::code);
    for (const auto& gone : {item, unattached}) {
        wait(cache.prewarm(
            {QStringLiteral("a")}, gone, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview));
        EXPECT_FALSE(cache.hasDecodedBlob(gone->id()));
        EXPECT_FALSE(gone->highlightedLinesData().has_value());
    }
    // The check comes before any highlighting, so no work is spent on such items.
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_EQ(cache.memoryLineCount(), 0);
}

TEST_F(HighlightCacheService_, AnItemDeletedDuringPrewarmKeepsItsLinesInMemoryOnly)
{
    fake.hold = true;
    auto item = liveItem();
    auto done =
        cache.prewarm({QStringLiteral("a")}, item, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview);
    // The deletion falls between the request and its answer, so the check at the start of the
    // prewarm has already passed. A second check before the blob is stored keeps the result out of
    // the item.
    store->mainContext().remove(item);
    fake.release();
    wait(done);
    EXPECT_TRUE(cache.memoryLine(key(item->id(), 0)));
    EXPECT_FALSE(cache.hasDecodedBlob(item->id()));
    EXPECT_FALSE(item->highlightedLinesData().has_value());
}

// Deletion affects storage and not the answer: the waiting caller still gets its line, and memory
// keeps it until it is evicted or removed.
TEST_F(HighlightCacheService_, ADeletedItemsLineIsReturnedButNotPersisted)
{
    fake.hold = true;
    auto item = liveItem();
    auto result = cache.highlightedLines(
        QStringLiteral("a"), item, 0, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::preview);
    store->mainContext().remove(item);
    fake.release();
    wait(result);
    EXPECT_EQ(result.result().text(), QStringLiteral("a"));
    EXPECT_TRUE(cache.memoryLine(key(item->id(), 0)));
    EXPECT_FALSE(cache.hasDecodedBlob(item->id()));
}

// A row of a new code item stores its lines while the capture's prewarm of
// the same item runs; the prewarm's end adds its lines to them, so the next
// start finds the row's lines stored and highlights nothing.
TEST_F(HighlightCacheService_, PrewarmKeepsALineAddedToTheBlobWhileItRan)
{
    fake.hold = true;
    auto item = liveItem();
    // The prewarm asks for one line at a time, so with answers held only "a" is outstanding and
    // "b" is requested after the first release.
    auto done = cache.prewarm({QStringLiteral("a"), QStringLiteral("b")}, item, std::nullopt, true, QStringLiteral("GitHub"),
        HighlightContext::preview);
    auto row = cache.highlightedLines(
        QStringLiteral("grid"), item, 5, std::nullopt, true, QStringLiteral("GitHub"), HighlightContext::grid);
    fake.release(); // the prewarm's first line and the row's line
    wait(row);
    // The row's line is in the decoded blob before the prewarm ends. A prewarm that replaced the
    // blob with its own lines would lose it here.
    EXPECT_TRUE(cache.persistedLine(*item, 5, true, QStringLiteral("GitHub"), HighlightContext::grid));
    fake.release(); // the prewarm's second line; it then stores its lines beside the row's
    wait(done);
    drainEvents(); // the queued write of the blob into the item
    const auto stored = HighlightBlobCodec::decode(item->highlightedLinesData().value_or(QByteArray()));
    ASSERT_TRUE(stored);
    // Compared as sets, because the order of the keys in the decoded hash is not fixed.
    EXPECT_EQ(QSet<QString>(stored->keyBegin(), stored->keyEnd()),
        (QSet<QString>{QStringLiteral("grid2_5"), QStringLiteral("preview_0"), QStringLiteral("preview_1")}));
}

// The colours fall back to GitHub, but the line is filed under the name that was asked for. A
// repeated request with the same unknown name therefore finds it.
TEST_F(HighlightCacheService_, UnknownThemeNameColoursWithTheDefaultTheme)
{
    auto item = liveItem();
    wait(cache.highlightedLines(
        QStringLiteral("a"), item, 0, std::nullopt, true, QStringLiteral("No Such Theme"), HighlightContext::preview));
    ASSERT_EQ(fake.calls.size(), 1);
    EXPECT_EQ(fake.calls[0].colors.baseStyle(), githubColors(true).baseStyle());
    EXPECT_TRUE(cache.memoryLine(key(item->id(), 0, true, QStringLiteral("No Such Theme"))));
}

TEST_F(HighlightCacheService_, TheSharedInstanceEmptiesItsLinesWhenTheThemeIsAssigned)
{
    HighlightCacheService& shared = HighlightCacheService::shared();
    EXPECT_EQ(&shared, &HighlightCacheService::shared());
    shared.resetMemoryCache(); // whatever earlier tests left in the process-wide instance
    shared.storeInMemory(key(QUuid::createUuid(), 0), line(QStringLiteral("a")));
    ASSERT_EQ(shared.memoryLineCount(), 1);
    // No reset is installed in this test, unlike the one with the fixture's cache: the shared
    // instance gets word of the assignment by itself.
    settings.setCodeTheme(QStringLiteral("Xcode"));
    EXPECT_EQ(shared.memoryLineCount(), 0);
    // Storing and counting lines doesn't create a highlighter.
    EXPECT_FALSE(shared.hasHighlighter());

    HighlightCacheService::setShared(&cache);
    EXPECT_EQ(&HighlightCacheService::shared(), &cache);
    // Passing null brings back the process-wide instance. It has to happen before the test ends,
    // or shared() would go on returning a cache that is destroyed with the fixture.
    HighlightCacheService::setShared(nullptr);
    EXPECT_EQ(&HighlightCacheService::shared(), &shared);
}

// A name is passed on only if the highlighter lists it. Otherwise the request goes out without a
// language, which leaves the choice to detection instead of failing.
TEST_F(HighlightCacheService_, ANameTheHighlighterDoesNotKnowIsHighlightedWithDetection)
{
    auto item = liveItem();
    // Names are compared as the highlighter lists them; none of these is one.
    const std::optional<QString> names[] = {QStringLiteral("batch"), QStringLiteral("Swift"), QString()};
    // A new index for each name, so that none is answered by the line stored before it.
    for (qint64 i = 0; i < 3; ++i)
        wait(cache.highlightedLines(
            QStringLiteral("echo hi"), item, i, names[i], false, QStringLiteral("GitHub"), HighlightContext::grid));
    // Prewarming treats names the same way; its call is the fourth.
    wait(cache.prewarm({QStringLiteral("echo hi")}, item, QStringLiteral("batch"), true, QStringLiteral("GitHub"),
        HighlightContext::preview));
    ASSERT_EQ(fake.calls.size(), 4);
    for (const auto& call : fake.calls)
        EXPECT_FALSE(call.language.has_value()) << "no language: the highlighter detects one";

    // A highlighter whose engine lists nothing (it could not start) is asked
    // again on the next request.
    fake.languages.clear();
    // The fixture's cache has already seen a filled list of names, so the empty one needs a cache
    // that hasn't asked yet.
    HighlightCacheService fresh([this] { return std::make_unique<FakeSyntaxHighlighter>(fake); });
    wait(fresh.highlightedLines(
        QStringLiteral("x"), item, 5, QStringLiteral("rust"), false, QStringLiteral("GitHub"), HighlightContext::grid));
    fake.languages = QStringList{QStringLiteral("rust")};
    wait(fresh.highlightedLines(
        QStringLiteral("y"), item, 6, QStringLiteral("rust"), false, QStringLiteral("GitHub"), HighlightContext::grid));
    ASSERT_EQ(fake.calls.size(), 6);
    // With an empty list even "rust" is unknown, and the line is highlighted by detection.
    EXPECT_FALSE(fake.calls[4].language.has_value());
    // The empty list was not kept: the names are fetched again, and "rust" now goes through.
    EXPECT_EQ(fake.calls[5].language, QStringLiteral("rust"));
}
