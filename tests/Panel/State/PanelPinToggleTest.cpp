/*
 * Runs pin toggles against a store file on a fake clock, checking the view and the file
 * separately. togglePin first puts an override into the view state, and a commit due after
 * commitDelay writes the store and drops that override. Before the commit, overrideOf and the
 * cached lists show the new state while inFile still reads the old one. After it, settle() has to
 * process events before column() reflects the save. Toggling an entry that refers to a pinned item
 * takes another path and deletes the entry at once.
 */
#include "Panel/State/Layout/ColumnLayout.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Panel/State/Actions/PanelItemDeletion.h"
#include "Panel/State/Actions/PanelPinToggle.h"
#include "PanelStoreFixture.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;

class PanelPinToggleTest : public PanelStoreTest {
protected:
    PanelPinToggleTest()
        : pins(*state, context(), clock, currentMonitor())
    {
    }

    // An entry that stands for a pinned item, as capture stores a copy of it.
    std::shared_ptr<ClipboardItem> entryFor(const std::shared_ptr<ClipboardItem>& pinned)
    {
        auto entry = stored(*pinned->textContent());
        // stored() has already saved the entry without its reference, so a second save is needed
        // to get the reference into the file.
        entry->setPinnedReference(pinned);
        EXPECT_TRUE(context().save());
        return entry;
    }

    // Runs the commit and lets the view catch up with its save.
    void commit()
    {
        clock.advance(PanelPinToggle::commitDelay);
        settle();
    }

    // Empty means no override at all, which differs from an override that says unpinned, {false,
    // nullopt}.
    std::optional<PinOverrideEntry> overrideOf(const std::shared_ptr<ClipboardItem>& item) const
    {
        const auto entry = state->pinDisplayOverride().constFind(item->id());
        if (entry == state->pinDisplayOverride().constEnd())
            return std::nullopt;
        return *entry;
    }

    // As a derived member it is destroyed before the base destructor resets the state it was
    // given.
    PanelPinToggle pins;
};

TEST_F(PanelPinToggleTest, APinShowsAtOnceAndIsStoredWithTheToggleTimeAfterTheDelay)
{
    auto item = stored(QStringLiteral("several words"));
    item->setPinnedLabel(QStringLiteral("Label"));
    ASSERT_TRUE(context().save());
    showHistory();
    ASSERT_TRUE(holds(column(ColumnTitles::history), item));

    const QDateTime toggledAt = clock.now();
    pins.togglePin(item);
    EXPECT_EQ(overrideOf(item), (PinOverrideEntry{true, toggledAt}));
    EXPECT_TRUE(state->pinnedExpandedCategories().contains(ColumnTitles::text));
    EXPECT_TRUE(isPinnedWithOverride(*item, state->pinDisplayOverride()));

    // One millisecond short of the delay the file must still hold the old state; the next
    // millisecond makes the commit due.
    clock.advance(PanelPinToggle::commitDelay - 1ms);
    EXPECT_FALSE(inFile(item->id())->isPinned());
    clock.advance(1ms);
    settle();
    const auto saved = inFile(item->id());
    EXPECT_TRUE(saved->isPinned());
    EXPECT_EQ(saved->pinnedTimestamp(), toggledAt) << "the pin time is the toggle's, not the commit's";
    EXPECT_EQ(saved->pinnedLabel(), QStringLiteral("Label"));
    EXPECT_EQ(saved->textContent(), QStringLiteral("several words"));
    EXPECT_FALSE(overrideOf(item));
    // The History column reads the stored pin: the pin leaves it with the commit.
    EXPECT_FALSE(holds(column(ColumnTitles::history), item));
    EXPECT_TRUE(holds(column(ColumnTitles::text), item));
}

TEST_F(PanelPinToggleTest, ASingleCharacterIsPinnedBareAndWithoutItsLabelAtOnce)
{
    struct Case {
        QString text;
        QString pinnedText;
        bool labelKept;
    };
    // Whitespace is trimmed when a single visible character remains: " a\n" becomes "a", while "
    // ab " keeps its spaces and its label. The third case is two code points, or four QChars, so
    // counting either would miss that it is one character.
    for (const Case& c : {Case{QStringLiteral(" a\n"), QStringLiteral("a"), false},
             Case{QStringLiteral("\t\u00e9 "), QStringLiteral("\u00e9"), false},
             Case{QStringLiteral("\U0001F44D\U0001F3FD\n"), QStringLiteral("\U0001F44D\U0001F3FD"), false},
             Case{QStringLiteral(" ab "), QStringLiteral(" ab "), true}}) {
        SCOPED_TRACE(c.text.toStdString());
        auto item = stored(c.text);
        item->setPinnedLabel(QStringLiteral("Label"));
        // The clock is not advanced, so the item itself has to change during the toggle and not at
        // the commit.
        pins.togglePin(item);
        EXPECT_EQ(item->textContent(), c.pinnedText);
        EXPECT_EQ(item->pinnedLabel().has_value(), c.labelKept);
        EXPECT_EQ(item->searchableText().contains(QStringLiteral("label")), c.labelKept);
    }
}

TEST_F(PanelPinToggleTest, PinningOpensThePinnedSectionOfTheItemsKindsColumn)
{
    const std::pair<ClipboardItemType, QString> kinds[] = {{ClipboardItemType::text, ColumnTitles::text},
        {ClipboardItemType::link, ColumnTitles::links}, {ClipboardItemType::color, ColumnTitles::colors},
        {ClipboardItemType::code, ColumnTitles::code}};
    for (const auto& [type, title] : kinds) {
        SCOPED_TRACE(title.toStdString());
        state->setPinnedExpandedCategories({});
        auto item = ClipboardItem::create(type);
        // The same text serves each kind, so the column has to follow from the item's type.
        item->setTextContent(QStringLiteral("x = 1; y = 2;"));
        context().insert(item);
        ASSERT_TRUE(context().save());
        pins.togglePin(item);
        EXPECT_EQ(state->pinnedExpandedCategories(), QSet<QString>{title});
    }
}

TEST_F(PanelPinToggleTest, PinningAnEntryForAPinnedItemDeletesTheEntryAndNothingElseChanges)
{
    auto pinned = stored(QStringLiteral("kept"), true);
    auto entry = entryFor(pinned);
    showHistory();
    ASSERT_TRUE(holds(state->cachedFilteredItems(), entry));

    pins.togglePin(entry);
    EXPECT_FALSE(holds(state->cachedFilteredItems(), entry));
    EXPECT_TRUE(state->pinDisplayOverride().isEmpty());
    EXPECT_FALSE(inFile(entry->id())) << "deleted and saved at once";
    EXPECT_TRUE(inFile(pinned->id())->isPinned());
    // Passing the delay would run a commit left over from the toggle, and the pinned item must
    // come through it unchanged.
    clock.advance(PanelPinToggle::commitDelay);
    EXPECT_TRUE(inFile(pinned->id())->isPinned());
}

TEST_F(PanelPinToggleTest, UnpinningHidesTheFirstEntryForItAndMakesItTheNewestItem)
{
    auto item = stored(QStringLiteral("pinned text"), true);
    item->setPinnedLabel(QStringLiteral("Label"));
    auto newer = stored(QStringLiteral("newer"));
    // Each stored item is one second newer than the last, so the pinned item starts out as the
    // oldest of the four and can lead the list only through the unpinning.
    auto first = entryFor(item);
    auto second = entryFor(item);
    showHistory();

    pins.togglePin(item);
    EXPECT_EQ(overrideOf(item), (PinOverrideEntry{false, std::nullopt}));
    EXPECT_EQ(state->cachedFilteredItems().front(), item);
    EXPECT_FALSE(holds(state->cachedFilteredItems(), first));
    EXPECT_TRUE(holds(state->cachedFilteredItems(), second));
    EXPECT_TRUE(inFile(item->id())->isPinned());

    commit();
    EXPECT_FALSE(inFile(first->id()));
    ASSERT_TRUE(inFile(second->id()));
    EXPECT_EQ(inFile(second->id())->pinnedReference()->id(), item->id()) << "the others keep referring to it";
    const auto saved = inFile(item->id());
    EXPECT_FALSE(saved->isPinned());
    EXPECT_FALSE(saved->pinnedTimestamp());
    EXPECT_FALSE(saved->pinnedLabel());
    // Unlike a pin time, this is the commit's time: the clock has moved on by commitDelay since
    // the toggle.
    EXPECT_EQ(saved->timestamp(), clock.now());
    EXPECT_GT(saved->timestamp(), newer->timestamp());
}

TEST_F(PanelPinToggleTest, UnpinningAMultiFileItemFoldsItsCopiesBehindIt)
{
    const QStringList files{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    auto pinned = storedFiles(files, true);
    // The copy is a second newer than the pin, so it folds behind it once unpinning has moved the
    // pin to the front.
    auto copy = storedFiles(files);
    showHistory();
    ASSERT_TRUE(holds(state->cachedFilteredItems(), copy)) << "a pin folds nothing";

    pins.togglePin(pinned);
    EXPECT_EQ(state->cachedFilteredItems().front(), pinned);
    EXPECT_FALSE(holds(state->cachedFilteredItems(), copy)) << "the whole list was ordered again";
    // No commit has run yet, so this second toggle works on the view alone: pinned again, the item
    // releases its copy.
    pins.togglePin(pinned);
    EXPECT_TRUE(holds(state->cachedFilteredItems(), copy));
}

TEST_F(PanelPinToggleTest, AfterAnUnpinCommitTheHistoryColumnShowsTheItemWithoutAnotherChange)
{
    auto item = stored(QStringLiteral("pinned text"), true);
    entryFor(item);
    stored(QStringLiteral("other"));
    showHistory();
    ASSERT_FALSE(holds(column(ColumnTitles::history), item));

    pins.togglePin(item);
    // The History column goes by the stored pin until the commit.
    EXPECT_FALSE(holds(column(ColumnTitles::history), item));
    commit();
    const ClipboardItemList history = column(ColumnTitles::history);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front(), item);
}

TEST_F(PanelPinToggleTest, ACommitWhoseItemWasDeletedMeanwhileWritesNothing)
{
    auto item = stored(QStringLiteral("pinned text"), true);
    auto entry = entryFor(item);
    showHistory();
    PanelItemDeletion deletion(*state, clock, HighlightCacheService::shared(), currentMonitor());
    QSignalSpy deleted(&deletion, &PanelItemDeletion::storeDeletionFinished);
    QSignalSpy committed(&pins, &PanelPinToggle::pinChangeCommitted);

    pins.togglePin(item);
    clock.advance(100ms);
    deletion.deleteItem(item);
    // The store deletion finishes in real time, not on the fake clock, hence the wait of up to
    // five seconds below.
    clock.advance(PanelItemDeletion::storeDelay);
    // A quick actor may have finished within the advance.
    ASSERT_TRUE(!deleted.isEmpty() || deleted.wait(5000));
    ASSERT_TRUE(deleted.front().at(1).toBool());
    commit();

    ASSERT_EQ(committed.size(), 1);
    // The second signal argument is false when the commit wrote nothing.
    EXPECT_FALSE(committed.front().at(1).toBool());
    EXPECT_FALSE(inFile(item->id()));
    EXPECT_TRUE(inFile(entry->id())) << "the copy the user made again stays";
    // Changes left behind in the main context would go into the file with the next save.
    EXPECT_FALSE(context().hasChanges());
    EXPECT_TRUE(state->pinDisplayOverride().isEmpty());
}

TEST_F(PanelPinToggleTest, ACommitWhoseItemWasClearedMeanwhileWritesNothing)
{
    auto item = stored(QStringLiteral("about to be pinned"));
    showHistory();
    QSignalSpy committed(&pins, &PanelPinToggle::pinChangeCommitted);
    pins.togglePin(item);
    // Cleared elsewhere (the settings' History tab) before the commit.
    context().remove(item);
    ASSERT_TRUE(context().save());
    commit();
    ASSERT_EQ(committed.size(), 1);
    EXPECT_FALSE(committed.front().at(1).toBool());
    EXPECT_FALSE(inFile(item->id()));
}

TEST_F(PanelPinToggleTest, OfTwoQuickTogglesTheSecondCommitDecides)
{
    auto item = stored(QStringLiteral("toggled twice"));
    showHistory();
    pins.togglePin(item);
    clock.advance(300ms);
    pins.togglePin(item);
    EXPECT_EQ(overrideOf(item), (PinOverrideEntry{false, std::nullopt}));
    // This is 750 ms after the first toggle and 450 ms after the second, so the first commit has
    // run and the second is still due. A further 300 ms brings the second to 750 ms past its
    // toggle, the age at which the first had already run.
    clock.advance(450ms);
    // The first commit stored its pin and dropped the second toggle's override.
    EXPECT_TRUE(inFile(item->id())->isPinned());
    EXPECT_FALSE(overrideOf(item));
    clock.advance(300ms);
    EXPECT_FALSE(inFile(item->id())->isPinned());
}

} // namespace
