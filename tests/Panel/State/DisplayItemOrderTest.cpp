/*
 * Checks how a list of clipboard items turns into the list shown: ordered, stripped of pending
 * deletions and of items whose files are gone, and with copies of one set of files folded
 * together. The fixture makes real files in a temporary folder, builds items that point at them
 * and sends both through computeDisplayItems. The availability service is the shared one, so a
 * test that deletes a file refreshes it before it computes again. The last two tests need no
 * files: they cover the history signature text and the comparison of two pins.
 */
#include "Model/FileAvailabilityService.h"
#include "Panel/State/Items/DisplayItemOrder.h"
#include "support/PanelTestItems.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace DisplayItemOrder;
using PanelTestItems::joinedNames;

namespace {

class DisplayOrder : public ::testing::Test {
protected:
    // Creates an empty file and returns its path. The QFile closes at the end of the function, so
    // the file is on disk before an item refers to it.
    QString touch(const QString& name)
    {
        const QString path = dir.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Only builds paths inside dir and creates nothing: a name never passed to touch gives an item
    // whose file is missing.
    std::shared_ptr<ClipboardItem> files(const QString& name, const QStringList& fileNames, int seconds, bool pinned = false)
    {
        QStringList paths;
        for (const QString& file : fileNames)
            paths << dir.file(file);
        return PanelTestItems::makeFiles(name, paths, seconds, pinned);
    }
    DisplayItems compute(const ClipboardItemList& all, const QSet<QUuid>& pending = {}, const PinOverrides& overrides = {})
    {
        return computeDisplayItems(FileAvailabilityService::shared(), all, pending, overrides);
    }

    TempDir dir;
};

TEST_F(DisplayOrder, NewestFirstWithEqualTimesInQueryOrder)
{
    // The pin has time 7 and lands between 9 and 5, so being pinned gives no precedence in this
    // order. tieA and tieB share time 5 and must keep their input order.
    const auto all = PanelTestItems::makeAll(
        {{"old", "text", 1}, {"new", "text", 9}, {"tieA", "text", 5}, {"pin", "text", 7, true}, {"tieB", "text", 5}});
    EXPECT_EQ(joinedNames(compute(all).items), QStringLiteral("new pin tieA tieB old"));
}

TEST_F(DisplayOrder, AJustUnpinnedItemLeadsAndAnOverrideThatPinsMovesNothing)
{
    // c (2) and a (1) are the oldest but lead, newest first among themselves, because they are
    // stored as pinned and overridden to unpinned. b (9) and d (5) follow by time; the override
    // that pins d does not lift it.
    const auto all =
        PanelTestItems::makeAll({{"a", "text", 1, true}, {"b", "text", 9}, {"c", "text", 2, true}, {"d", "text", 5}});
    PinOverrides overrides;
    overrides.insert(all[0]->id(), {false, std::nullopt}); // a: stored pinned, just unpinned
    overrides.insert(all[2]->id(), {false, std::nullopt}); // c: the same, newer than a
    overrides.insert(all[3]->id(), {true, QDateTime::currentDateTimeUtc()}); // d: just pinned
    EXPECT_EQ(joinedNames(compute(all, {}, overrides).items), QStringLiteral("c a b d"));
}

TEST_F(DisplayOrder, LeavesOutPendingDeletionsAndItemsWhoseFilesAreGone)
{
    touch(QStringLiteral("here.txt"));
    auto present = files(QStringLiteral("present"), {QStringLiteral("here.txt")}, 4);
    auto gone = files(QStringLiteral("gone"), {QStringLiteral("missing.txt")}, 3);
    auto pendingCopy = files(QStringLiteral("pendingCopy"), {QStringLiteral("here.txt")}, 2);
    // The file check depends on the type: a media item whose URL names no file is dropped, while a
    // text item with such a URL stays.
    auto goneMedia = PanelTestItems::make({"goneMedia", "media", 1});
    goneMedia->setFileURLString(QUrl::fromLocalFile(dir.file(QStringLiteral("nope.png"))).toString());
    auto text = PanelTestItems::make({"text", "text", 0});
    text->setFileURLString(QUrl::fromLocalFile(dir.file(QStringLiteral("missing.txt"))).toString());
    auto pendingText = PanelTestItems::make({"pendingText", "text", 5});

    // pendingText has the newest time, 5, and would come first if it were not pending. pendingCopy
    // shares here.txt with present, but it is left out rather than recorded as a duplicate.
    const DisplayItems result =
        compute({present, gone, pendingCopy, goneMedia, text, pendingText}, {pendingCopy->id(), pendingText->id()});
    EXPECT_EQ(joinedNames(result.items), QStringLiteral("present text"));
    EXPECT_TRUE(result.duplicatesByRepresentative.isEmpty());
}

TEST_F(DisplayOrder, FoldsUnpinnedCopiesOfOneSetOfFilesIntoTheNewest)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        touch(QString::fromLatin1(name));
    const QStringList ab{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    const QStringList ba{QStringLiteral("b.txt"), QStringLiteral("a.txt")};
    auto newer = files(QStringLiteral("newer"), ab, 9);
    auto older = files(QStringLiteral("older"), ba, 5);
    auto oldest = files(QStringLiteral("oldest"), ab, 1);
    auto pinned = files(QStringLiteral("pinned"), ba, 12, true);
    auto other = files(QStringLiteral("other"), {QStringLiteral("a.txt"), QStringLiteral("c.txt")}, 3);
    auto single = files(QStringLiteral("single"), {QStringLiteral("a.txt")}, 2);

    // The input is shuffled to show that the newest copy wins, not the first one met. The order of
    // the paths does not matter, so older (b, a) folds into newer (a, b), and so does oldest. The
    // pinned copy stands alone although its time, 12, is the latest, and other names a different
    // set.
    const DisplayItems result = compute({oldest, single, pinned, older, other, newer});
    EXPECT_EQ(joinedNames(result.items), QStringLiteral("pinned newer other single"));
    ASSERT_EQ(result.duplicatesByRepresentative.size(), 1);
    EXPECT_EQ(joinedNames(result.duplicatesByRepresentative.value(newer->id())), QStringLiteral("older oldest"));

    // single has no entry in the map and adds nothing; newer brings in its two folded copies.
    EXPECT_EQ(
        joinedNames(foldedDuplicates({single, newer}, result.duplicatesByRepresentative)), QStringLiteral("older oldest"));
    EXPECT_TRUE(containsMultiFileItem({newer}));
    EXPECT_FALSE(containsMultiFileItem({single, PanelTestItems::make({"t"})}));
}

TEST_F(DisplayOrder, ACopyPinnedByOverrideClaimsNoKey)
{
    for (const char* name : {"a.txt", "b.txt"})
        touch(QString::fromLatin1(name));
    const QStringList ab{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    auto newest = files(QStringLiteral("newest"), ab, 9);
    auto middle = files(QStringLiteral("middle"), ab, 5);
    auto oldest = files(QStringLiteral("oldest"), ab, 1);
    PinOverrides overrides;
    // The item is stored unpinned, so only the override keeps it out of the folding. It is shown
    // by itself, and middle (5) becomes the representative that oldest (1) folds into.
    overrides.insert(newest->id(), {true, QDateTime::currentDateTimeUtc()});
    const DisplayItems result = compute({newest, middle, oldest}, {}, overrides);
    EXPECT_EQ(joinedNames(result.items), QStringLiteral("newest middle"));
    EXPECT_EQ(joinedNames(result.duplicatesByRepresentative.value(middle->id())), QStringLiteral("oldest"));
}

TEST_F(DisplayOrder, AChangedCountOfAvailableFilesIsReportedAndRewritesTheSearchText)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        touch(QString::fromLatin1(name));
    auto bundle =
        files(QStringLiteral("bundle"), {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}, 1);

    EXPECT_FALSE(compute({bundle}).availabilityChanged) << "the first count is no change";
    EXPECT_EQ(bundle->searchableText(), QStringLiteral("bundle 3 items"));
    EXPECT_FALSE(compute({bundle}).availabilityChanged);

    ASSERT_TRUE(QFile::remove(dir.file(QStringLiteral("c.txt"))));
    // The refresh stands between the deletion and the next computation, which then counts two
    // files where the item last had three.
    FileAvailabilityService::shared().refreshMountedVolumes(false);
    EXPECT_TRUE(compute({bundle}).availabilityChanged);
    EXPECT_EQ(bundle->searchableText(), QStringLiteral("bundle 2 items"));
}

TEST(HistorySignature, CountAndNewestSecondsSinceTheReferenceDate)
{
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // Builds an item dated the given number of milliseconds after the start of 2001 in UTC;
    // negative values lie before it.
    auto at = [&reference](qint64 msecs) {
        auto item = PanelTestItems::make({"x"});
        item->setTimestamp(reference.addMSecs(msecs));
        return item;
    };
    EXPECT_EQ(historySignature({}), QStringLiteral("0-0.0"));
    // The newest item decides: 100000 ms are 100 seconds, written with one decimal even when
    // whole.
    EXPECT_EQ(historySignature({at(100000), at(12500)}), QStringLiteral("2-100.0"));
    EXPECT_EQ(historySignature({at(12500)}), QStringLiteral("1-12.5"));
    EXPECT_EQ(historySignature({at(-5000)}), QStringLiteral("1-0.0")) << "only later times than 0 count";
    // Large values keep their milliseconds and are written out in full, without an exponent.
    EXPECT_EQ(historySignature({at(788918400125)}), QStringLiteral("1-788918400.125"));
}

TEST(PinOrder, EarliestPinFirstAndUndatedPinsBeforeAll)
{
    auto early = PanelTestItems::make({"early", "text", 1, true});
    auto late = PanelTestItems::make({"late", "text", 9, true});
    auto undated = PanelTestItems::make({"undated", "text", 5, true});
    undated->setPinnedTimestamp(std::nullopt);
    const PinOverrides none;
    EXPECT_TRUE(pinOrderPrecedes(*early, *late, none));
    EXPECT_FALSE(pinOrderPrecedes(*late, *early, none));
    EXPECT_TRUE(pinOrderPrecedes(*undated, *early, none));
    // An item must not precede itself, since sorting needs a strict ordering.
    EXPECT_FALSE(pinOrderPrecedes(*undated, *undated, none));

    PinOverrides overrides;
    // Moves the pin of early to 20 seconds after the base time, behind late, which turns the first
    // result round.
    overrides.insert(early->id(), {true, PanelTestItems::baseTime().addSecs(20)});
    EXPECT_TRUE(pinOrderPrecedes(*late, *early, overrides)) << "the override's date counts";
}

} // namespace
