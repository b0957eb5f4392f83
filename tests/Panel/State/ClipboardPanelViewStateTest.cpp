/*
 * Checks how the panel's cached columns follow stored items, search text, pin overrides and
 * settings, and how selection, clearing and panel pinning depend on those columns and on the mode
 * flags. Most tests take one path: items go in through the fixture, save() follows,
 * rebuildCategories() fills the filtered list and the columns, and the checks read those caches or
 * count change signals. A rebuild over a changed list also starts the search text pre-warm, whose
 * progress the tests wait for in the event loop. The settings and the file availability service
 * are shared objects, so a test that changes a setting has to put it back.
 */
#include "Model/FileAvailabilityService.h"
#include "Panel/State/Items/ColumnBucketing.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/State/Selection/TabSelectionState.h"
#include "Panel/State/Search/SearchTextPrewarm.h"
#include "PanelViewFixture.h"
#include "support/SignalCounter.h"
#include "support/TempDir.h"

#include <QFile>
#include <QSignalSpy>

namespace {

QString titles(const CategoryEntries& entries)
{
    // One joined string checks which columns exist and their order in a single comparison; an
    // empty list gives an empty string.
    QStringList result;
    for (const CategoryEntry& entry : entries)
        result << entry.title;
    return result.join(QLatin1Char(' '));
}

using ViewState = PanelViewFixture;

TEST_F(ViewState, StartsEmptyUntilTheFirstRebuild)
{
    // Saving alone leaves the caches empty; the columns appear only with the rebuild. The one text
    // item then yields History and Text, and no column for kinds that have no items.
    add({"alpha", "text", 1});
    save();
    EXPECT_TRUE(state.cachedFilteredItems().empty());
    EXPECT_TRUE(state.cachedCategories().all.empty());
    EXPECT_TRUE(state.cachedCategories().tabs.empty());
    state.rebuildCategories();
    EXPECT_EQ(titles(state.cachedCategories().visible), QStringLiteral("History Text"));
}

TEST_F(ViewState, ARebuildOverTheSameListRecomputesNothing)
{
    auto older = add({"older", "text", 1});
    add({"newer", "link", 2});
    save();
    state.rebuildCategories();
    // Connected after the first rebuild, so that rebuild's own signal is not in the count.
    SignalCounter recomputed(&state, &ClipboardPanelViewState::categoriesChanged);
    const SearchTextPrewarm& prewarm = state.prewarm();
    ASSERT_TRUE(prewarm.isRunning());

    // Set to true first, because otherwise the check that a rebuild clears the flag would pass
    // even if the rebuild did nothing.
    state.setSuppressRebucketAnimation(true);
    state.rebuildCategories();
    EXPECT_EQ(recomputed.count(), 0);
    EXPECT_TRUE(prewarm.isRunning()) << "the running pre-warm is kept";
    EXPECT_FALSE(state.suppressRebucketAnimation()) << "every rebuild clears it";

    // The same two items stay stored, but their order turns from "newer older" to "older newer". A
    // comparison by membership alone would miss this, and the count would stay at 0.
    older->setTimestamp(PanelTestItems::baseTime().addSecs(10)); // now the newest: another order
    save();
    state.rebuildCategories();
    EXPECT_EQ(recomputed.count(), 1);
    EXPECT_EQ(PanelTestItems::joinedNames(state.cachedFilteredItems()), QStringLiteral("older newer"));

    add({"third"});
    save();
    state.rebuildCategories();
    EXPECT_EQ(recomputed.count(), 2);
}

TEST_F(ViewState, ARebuildRefreshesTheFileCountsOfItemsLeftOutToo)
{
    TempDir dir;
    QStringList paths{dir.file(QStringLiteral("a")), dir.file(QStringLiteral("b"))};
    // The files must exist on disk to be counted as available. Each QFile is a temporary, so its
    // handle is closed again at the end of the statement.
    for (const QString& path : paths)
        QFile(path).open(QIODevice::WriteOnly);
    auto bundle = PanelTestItems::makeFiles(QStringLiteral("bundle"), paths, 1);
    context().insert(bundle);
    save();
    // Reading the text here, while both files exist, fixes the starting point: the "2 items" part
    // has to disappear later.
    EXPECT_EQ(bundle->searchableText(), QStringLiteral("bundle 2 items"));

    QFile::remove(paths.at(1));
    FileAvailabilityService::shared().refreshMountedVolumes(false);
    // An id pending deletion keeps the bundle out of the filtered list, so the rebuild must
    // refresh counts over more items than the ones it shows.
    state.setPendingDeletionIds({bundle->id()});
    add({"other"});
    save();
    state.rebuildCategories();
    EXPECT_EQ(PanelTestItems::joinedNames(state.cachedFilteredItems()), QStringLiteral("other"));
    EXPECT_EQ(bundle->searchableText(), QStringLiteral("bundle")) << "one file left: no count";
}

TEST_F(ViewState, OnlyTheColumnsFollowAChangedFileCountOfTheSameList)
{
    TempDir dir;
    QStringList paths{dir.file(QStringLiteral("a")), dir.file(QStringLiteral("b")), dir.file(QStringLiteral("c"))};
    for (const QString& path : paths)
        QFile(path).open(QIODevice::WriteOnly);
    auto bundle = PanelTestItems::makeFiles(QStringLiteral("bundle"), paths, 1);
    context().insert(bundle);
    save();
    state.rebuildCategories();
    // With the first pre-warm stopped, one found running after the next rebuild could only be a
    // new one.
    state.prewarm().cancel();
    SignalCounter recomputed(&state, &ClipboardPanelViewState::categoriesChanged);

    // Three files become two, so the bundle's count changes while the list keeps the same item in
    // the same place. The columns are told once, but the pre-warm is not started again.
    QFile::remove(paths.at(2));
    FileAvailabilityService::shared().refreshMountedVolumes(false);
    state.rebuildCategories();
    EXPECT_EQ(recomputed.count(), 1);
    EXPECT_FALSE(state.prewarm().isRunning()) << "the list did not change: no new pre-warm";
}

TEST_F(ViewState, ThePrewarmGivesWayAfterTheFirstAndEveryFifthItem)
{
    for (int i = 0; i < 12; ++i)
        add({QStringLiteral("item %1").arg(i), "text", i});
    save();
    state.rebuildCategories();
    // The rebuild has already started the pre-warm, yet the spies still catch the yield after item
    // 1, because that signal arrives only during the wait below.
    QSignalSpy yielded(&state.prewarm(), &SearchTextPrewarm::yielded);
    QSignalSpy finished(&state.prewarm(), &SearchTextPrewarm::finished);
    ASSERT_TRUE(finished.wait(2000));
    QList<int> done;
    for (const QList<QVariant>& args : yielded)
        done << args.at(0).toInt();
    // Each signal carries the number of items done so far. With 12 items the stops are 1, 1 + 5 =
    // 6 and 6 + 5 = 11; the twelfth ends the run without another yield.
    EXPECT_EQ(done, (QList<int>{1, 6, 11}));
    for (const auto& item : state.cachedFilteredItems())
        EXPECT_TRUE(item->hasCachedSearchableText());
}

TEST_F(ViewState, ACancelledPrewarmStopsBeforeItsNextItem)
{
    for (int i = 0; i < 12; ++i)
        add({QStringLiteral("item %1").arg(i), "text", i});
    save();
    state.rebuildCategories();
    QSignalSpy yielded(&state.prewarm(), &SearchTextPrewarm::yielded);
    // The wait returns at the first yield, which comes after one item, so the cancel falls between
    // the first and the second item.
    ASSERT_TRUE(yielded.wait(2000));
    state.prewarm().cancel();
    // Gives a step that is still queued the chance to run. Without this, the count of 1 would
    // prove nothing about the cancel.
    QCoreApplication::processEvents();
    EXPECT_EQ(yielded.count(), 1);
    EXPECT_FALSE(state.prewarm().isRunning());
    int cached = 0;
    for (const auto& item : state.cachedFilteredItems())
        cached += item->hasCachedSearchableText() ? 1 : 0;
    EXPECT_EQ(cached, 1) << "only the first item was reached";
}

TEST_F(ViewState, TheSearchNarrowsTheColumnsItKeeps)
{
    add({"alpha", "text", 1});
    add({"beta", "link", 2});
    save();
    state.rebuildCategories();
    // Upper case on purpose: "BET" has to find "beta", so the match ignores case.
    state.searchState().setText(QStringLiteral("BET"));
    state.setCachedCategories(state.computeCategories());
    // The search leaves Text without items. The visible columns still hold it, so the layout stays
    // put while typing, but the tabs drop it.
    EXPECT_EQ(titles(state.cachedCategories().visible), QStringLiteral("History Text Links"));
    EXPECT_EQ(titles(state.cachedCategories().tabs), QStringLiteral("History Links"));
}

TEST_F(ViewState, ASearchResultTheColumnsShowAlreadyNotifiesNobody)
{
    add({"alpha one", "text", 1});
    add({"alpha two", "link", 2});
    add({"beta", "text", 3});
    save();
    state.rebuildCategories();
    SignalCounter notified(&state, &ClipboardPanelViewState::categoriesChanged);
    // Each text applied as the search task applies it, and whether the
    // columns hear of it.
    const struct {
        const char* text;
        bool notifies;
    } keys[] = {
        {"a", true}, // every item matches, but now a search is applied
        {"al", true}, // beta left
        {"alp", false}, {"alpha", false}, {"alpha ", false}, {"alphas", true}, // nothing matches
        {"alpha", true}, {"", true}, // no search any more
    };
    // Running total of the notices due so far. Over the eight keys it goes 1, 2, 2, 2, 2, 3, 4, 5.
    int expected = 0;
    for (const auto& key : keys) {
        state.searchState().setText(QString::fromUtf8(key.text));
        // Set before each result, because a repeated result is skipped only if the columns were
        // last laid out with the animation suppressed; the end of this test shows the other case.
        state.setSuppressRebucketAnimation(true);
        state.setAppliedSearchText(QString::fromUtf8(key.text));
        const CategoryCache result = state.computeCategories();
        state.setSearchResult(result);
        expected += key.notifies ? 1 : 0;
        EXPECT_EQ(notified.count(), expected) << key.text;
        // Holds for the silent keys too: leaving out the notice must not leave an outdated result
        // in the cache.
        EXPECT_TRUE(state.cachedCategories() == result) << key.text;
    }

    // A rebuild laid the columns out with the animation on: the same result
    // reaches them again.
    state.setSuppressRebucketAnimation(false);
    // Two more notices, from 5 to 7: this assignment gives one although the columns are equal, and
    // the search result below gives the other because the flag has changed since.
    state.setCachedCategories(state.computeCategories());
    state.setSuppressRebucketAnimation(true);
    state.setSearchResult(state.computeCategories());
    EXPECT_EQ(notified.count(), expected + 2);
}

// "History(b a) Text(a)": each entry's title and item names.
std::string described(const CategoryEntries& entries)
{
    // A column without items shows as "Text()", so a kept but empty column differs from a missing
    // one.
    QStringList parts;
    for (const CategoryEntry& entry : entries)
        parts << entry.title + QLatin1Char('(') + PanelTestItems::joinedNames(entry.items) + QLatin1Char(')');
    return parts.join(QLatin1Char(' ')).toStdString();
}

// The unsearched columns are kept from one search key to the next; every
// input they are made from drops them, so the next key's columns are those
// of a computation from scratch.
TEST_F(ViewState, TheColumnsOfASearchFollowEveryInputOfTheUnsearchedList)
{
    // These settings outlive the test, so the old values are kept and restored at the end. Checks
    // in between should stay EXPECT_*: a failing ASSERT_* would return early and leave the changed
    // values to later tests.
    AppSettings& settings = AppSettings::shared();
    const qint64 limitBefore = settings.historyLimit();
    const bool detectCodeBefore = settings.detectCode();
    settings.setHistoryLimit(50);
    settings.setDetectCode(false);
    using Spec = PanelTestItems::Spec;
    // Newest first the list is apple, apricot, ape.sh, which is what items[0] to items[2] mean in
    // the cases below. Every name contains "ap", so the search hides none of them and a difference
    // can only come from the changed input.
    const std::vector<Spec> mixed = {{"apple", "text", 3, true}, {"apricot", "text", 2}, {"ape.sh", "code", 1}};
    const std::vector<Spec> pins = {{"apple", "text", 3, true}, {"apricot", "text", 2, true}};
    // One more than the shortest History holds.
    std::vector<Spec> many;
    // Runs from 0 to 50, which makes 51 items. At a limit of 50 the oldest, ap0, is left out of
    // History; at 51 it joins.
    for (int n = 0; n <= 50; ++n)
        many.push_back({QStringLiteral("ap%1").arg(n), QStringLiteral("text"), n});
    // Overrides that show every given item as unpinned. For the two stored pins this turns
    // "History() Text(apple apricot)" into "Text(apple apricot)", since an empty History stays
    // only while something shows as pinned.
    const auto unpinned = [](const ClipboardItemList& items) {
        PinOverrides overrides;
        for (const auto& item : items)
            overrides.insert(item->id(), PinOverrideEntry{false, std::nullopt});
        return overrides;
    };
    // One row for each input of the unsearched columns. A new input needs a row here, with items
    // for which its change is visible under the search "ap".
    const struct {
        const char* what;
        std::vector<Spec> items;
        std::function<void(const ClipboardItemList& items)> change;
    } cases[] = {
        {"a stored kind", mixed, [](const ClipboardItemList& items) { items[0]->setItemType(QStringLiteral("link")); }},
        {"a stored pin flag", mixed, [](const ClipboardItemList& items) { items[1]->setIsPinned(true); }},
        {"a code item filed as text", mixed, [](const ClipboardItemList& items) { items[2]->setCodeAsText(true); }},
        {"the pin overrides", pins, [&](const ClipboardItemList& items) { state.setPinDisplayOverride(unpinned(items)); }},
        {"the list", mixed, [this](const ClipboardItemList& items) { state.setCachedFilteredItems({items[0]}); }},
        {"the history limit", many, [&settings](const ClipboardItemList&) { settings.setHistoryLimit(51); }},
        {"the code column", mixed, [&settings](const ClipboardItemList&) { settings.setDetectCode(true); }},
    };
    for (const auto& c : cases) {
        // Takes out the items of the previous case; the save below covers both these removals and
        // the new items.
        for (const auto& item : query.items())
            context().remove(item);
        for (const Spec& spec : c.items)
            add(spec);
        save();
        // The override case leaves its entries in the state, so they are dropped before the next
        // case is laid out.
        state.setPinDisplayOverride({});
        state.rebuildCategories();
        state.searchState().setText(QStringLiteral("ap"));
        // This call also matters for its side effect: it leaves unsearched columns behind, which
        // the call after the change would wrongly reuse if the change did not drop them.
        const std::string before = described(state.computeCategories().display);

        c.change(state.cachedFilteredItems());
        const CategoryCache kept = state.computeCategories();
        // Computed from the same inputs but without kept columns, so it serves as the reference
        // for the result above.
        const CategoryCache fresh = ColumnBucketing::computeCategories({state.cachedFilteredItems(),
            state.pinDisplayOverride(), QStringLiteral("ap"), settings.historyLimit(), settings.detectCode()});
        // Guards the comparisons below: if the change were invisible, outdated columns would equal
        // fresh ones and the case would pass without testing anything.
        EXPECT_NE(described(fresh.display), before) << c.what << ": the change shows in the columns";
        EXPECT_EQ(described(kept.all), described(fresh.all)) << c.what;
        EXPECT_EQ(described(kept.display), described(fresh.display)) << c.what;
        EXPECT_EQ(described(kept.tabs), described(fresh.tabs)) << c.what;
        // Back to the common start of 50 and no code column, since two of the cases change these
        // settings.
        settings.setHistoryLimit(50);
        settings.setDetectCode(false);
    }
    settings.setHistoryLimit(limitBefore);
    settings.setDetectCode(detectCodeBefore);
}

TEST_F(ViewState, NoClearIsAskedWithoutASelectedTab)
{
    // Before any rebuild there are no columns and so no selected tab; the request is dropped
    // without a question or a target.
    state.requestClearSelectedTab();
    EXPECT_FALSE(state.showClearColumnConfirmation());
    EXPECT_TRUE(state.clearColumnTarget().isEmpty());

    add({"alpha", "link", 1});
    save();
    state.rebuildCategories();
    state.requestClearSelectedTab();
    EXPECT_TRUE(state.showClearColumnConfirmation());
    // Nothing was selected by hand: after the rebuild the request applies to History, although the
    // only item is a link.
    EXPECT_EQ(state.clearColumnTarget(), QStringLiteral("History"));
}

TEST_F(ViewState, TheSelectionLeavesAColumnThatCannotHoldIt)
{
    add({"alpha", "text", 1});
    add({"beta", "link", 2});
    save();
    state.rebuildCategories(); // History Text Links
    PanelSelectionState& selection = state.selectionState();

    selection.selectByKeyboard(2, 0);
    state.ensureSelectableColumn();
    EXPECT_EQ(selection.selectedColumnIndex(), 2) << "a selectable column keeps the selection";
    EXPECT_EQ(selection.selectedItemIndex(), 0);

    controller.setIsHistoryCollapsed(true);
    // Puts the selection on column 0, item 1, while History is collapsed. It moves to the next
    // column, and the item index is cleared rather than carried over to a different list.
    selection.selectByKeyboard(0, 1);
    state.ensureSelectableColumn();
    EXPECT_EQ(selection.selectedColumnIndex(), 1) << "off the collapsed History column";
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);

    // With the second mode flag on, the selected tab decides: the selection leaves column 1, which
    // was acceptable before, for column 2, where Links stands.
    state.setModeFlags(false, true);
    state.tabSelection().select(QStringLiteral("Links"));
    state.ensureSelectableColumn();
    EXPECT_EQ(selection.selectedColumnIndex(), 2) << "to the selected tab";
}

TEST_F(ViewState, FoldedCopiesAreLookedUpOnlyForMultiFileItems)
{
    TempDir dir;
    const QStringList paths{dir.file(QStringLiteral("a")), dir.file(QStringLiteral("b"))};
    for (const QString& path : paths)
        QFile(path).open(QIODevice::WriteOnly);
    // Holds the same two files in reverse order, so the match must not depend on the order of the
    // paths.
    auto older = PanelTestItems::makeFiles(QStringLiteral("older"), {paths.at(1), paths.at(0)}, 1);
    auto newer = PanelTestItems::makeFiles(QStringLiteral("newer"), paths, 2);
    context().insert(older);
    context().insert(newer);
    auto text = add({"text", "text", 3});
    save();
    // Only the other copy is returned, not the item that was asked about.
    EXPECT_EQ(PanelTestItems::joinedNames(state.foldedDuplicates({newer})), QStringLiteral("older"));
    EXPECT_TRUE(state.foldedDuplicates({text}).empty());
}

TEST_F(ViewState, PinningThePanelIsOffInTheCompactForm)
{
    state.togglePanelPinning();
    EXPECT_TRUE(state.isPinned());
    // The first flag selects the compact form. A working toggle would now turn the pin off, so the
    // value staying true shows that the call is ignored and that the change of form keeps the pin.
    state.setModeFlags(true, false);
    state.togglePanelPinning();
    EXPECT_TRUE(state.isPinned());
}

} // namespace
