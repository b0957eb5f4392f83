// The search bar, banner row and placeholders as the panel view hosts them.
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Layout/HistoryToggleFades.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Panel/Columns/CategoryColumn.h"
#include "Panel/Views/EmptyStateView.h"
#include "Panel/Views/NoResultsView.h"
#include "Panel/Views/PanelBannerView.h"
#include "Panel/Views/PrimaryCursorTextField.h"
#include "Panel/Views/SearchBar.h"
#include "Panel/Views/SymbolButton.h"
#include "Panel/Views/TabStrip.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TestPanelServices.h"
#include "support/PanelTestItems.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Hosts a real ClipboardPanelView over an in-memory store, so that the tests can work the search
// field, flags and layout lock and then look at the child widgets. Changes that reach the widgets
// through the event loop need settle() before the expectations.
class PanelViewChrome : public ::testing::Test {
protected:
    PanelViewChrome()
        : store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
        , controller(nullptr, panel.clock(), panel.stagingDeadlines())
        , view(controller, store->mainContext(), panel.services())
    {
        // These flags live in a shared settings object that outlasts the fixture. A flag left on
        // by another test would put up a banner where BannerRowFollowsTheUpdateFlags expects none.
        AppSettings::shared().setIsUpdateReady(false);
        AppSettings::shared().setShowUpdateSuccessBanner(false);
        for (const PanelTestItems::Spec& spec : std::vector<PanelTestItems::Spec>{{"quarterly report", "text", 1},
                 {"https://example.org/report", "link", 2}, {"pinned note", "text", 3, true}})
            store->mainContext().insert(PanelTestItems::make(spec));
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return from the
        // function and cannot be used in a constructor.
        EXPECT_TRUE(store->mainContext().save());
        QCoreApplication::processEvents();
        view.resize(800, 420);
        view.show();
        settle();
    }
    ~PanelViewChrome() override
    {
        AppSettings::shared().setIsUpdateReady(false);
        AppSettings::shared().setShowUpdateSuccessBanner(false);
    }
    void settle()
    {
        // One pass may only run a handler that posts further work, so several passes let such
        // chains finish. A longer chain would need a higher count.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    SearchBar* searchBar() { return view.findChild<SearchBar*>(); }
    EmptyStateView* emptyState() { return view.findChild<EmptyStateView*>(); }
    NoResultsView* noResults() { return view.findChild<NoResultsView*>(); }
    QStringList menuTitles()
    {
        // Built without a parent, so the unique_ptr is the sole owner. The titles are copied out
        // before the menu is destroyed on return.
        std::unique_ptr<QMenu> menu(searchBar()->buildMenu(nullptr));
        QStringList titles;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                titles << action->text();
        return titles;
    }

    // Declaration order matters: the controller is built from panel, and the view from the
    // controller, the store and panel. Destruction runs in reverse, so the view goes first, while
    // what it was given still exists.
    std::shared_ptr<ObjectStore> store;
    TestPanelServices panel;
    PanelController controller;
    ClipboardPanelView view;
};

TEST_F(PanelViewChrome, TheSearchBarIsTheHeaderAndItsFieldTheSearchField)
{
    EXPECT_EQ(PrimaryCursorTextField::findIn(&view), view.searchField());
    QTest::keyClicks(view.searchField(), QStringLiteral("rep"));
    EXPECT_EQ(view.state().searchState().text(), QStringLiteral("rep"));
    settle();
    // The state's text follows the keystrokes at once, but the applied text is checked only after
    // settle(), because the search result lands through the event loop.
    EXPECT_EQ(view.state().appliedSearchText(), QStringLiteral("rep"));
    EXPECT_TRUE(searchBar()->clearButton()->isVisibleTo(&view));
    // A change from outside (a timer, a clear action) reaches the field.
    view.state().searchState().setText(QString());
    EXPECT_EQ(view.searchField()->text(), QString());
    settle();
    EXPECT_EQ(view.state().appliedSearchText(), QString());

    panel.services().historyFades->setSearchBarOpacity(0.5);
    EXPECT_EQ(searchBar()->magnifier()->opacity(), 0.5);
    panel.services().historyFades->setSearchBarOpacity(1);
}

TEST_F(PanelViewChrome, PinningAndClearingGoThroughTheViewState)
{
    // Pinning runs from state to bar here, and the click below runs the other way, from the
    // indicator back into the state.
    view.state().setIsPinned(true);
    EXPECT_TRUE(searchBar()->isPinned());
    searchBar()->pinIndicator()->click();
    EXPECT_FALSE(view.state().isPinned());
    // Clear Column only in the tab layout, for a column with unpinned items.
    EXPECT_FALSE(menuTitles().contains(QStringLiteral("Clear Column")));
    // The same items are in the store before and after this call, so the layout alone decides
    // whether the menu offers Clear Column.
    controller.setIsLockedInTabMode(true);
    settle();
    EXPECT_TRUE(menuTitles().contains(QStringLiteral("Clear Column")));
}

TEST_F(PanelViewChrome, BannerRowFollowsTheUpdateFlags)
{
    EXPECT_EQ(view.banner(), nullptr);
    AppSettings::shared().setShowUpdateSuccessBanner(true);
    settle();
    ASSERT_NE(view.banner(), nullptr);
    EXPECT_EQ(view.banner()->type(), BannerType::updateSuccess);
    EXPECT_GE(view.banner()->geometry().top(), searchBar()->geometry().bottom());
    const int columnsTop = view.shownColumns().front()->mapTo(&view, QPoint()).y();
    // QRect::bottom() is the last row inside the rectangle, so 1 leads to the first row below it
    // and 8 is the gap. A banner ending at row 79 puts the columns at 88.
    EXPECT_EQ(columnsTop, view.banner()->geometry().bottom() + 1 + 8);

    AppSettings::shared().setIsUpdateReady(true); // the ready banner wins
    settle();
    ASSERT_NE(view.banner(), nullptr);
    EXPECT_EQ(view.banner()->type(), BannerType::updateReady);

    // The success flag is still set from above, so a banner must remain; the close button then
    // clears that flag.
    AppSettings::shared().setIsUpdateReady(false);
    settle();
    ASSERT_NE(view.banner(), nullptr);
    view.banner()->closeButton()->click(); // dismissing clears the flag
    EXPECT_FALSE(AppSettings::shared().showUpdateSuccessBanner());
    // Retries while events are processed, since the banner need not be gone by the time click()
    // returns.
    QTRY_COMPARE(view.banner(), nullptr);
}

TEST_F(PanelViewChrome, EmojiModeIsThePanelStates)
{
    // "/emoji" turns the panel state's flag on; a picked emoji ends it.
    view.state().setIsEmojiMode(true);
    // No settle() is needed: leaving emoji mode and emptying the field both happen inside
    // setText().
    view.state().searchState().setText(QString::fromUtf8("🎉"));
    EXPECT_FALSE(view.state().isEmojiMode());
    EXPECT_EQ(view.state().searchState().text(), QString()) << "the field is emptied for the paste";
}

TEST_F(PanelViewChrome, PlaceholdersForAnEmptyHistoryAndASearchWithoutResults)
{
    controller.setIsLockedInTabMode(true);
    settle();
    // None of the three stored texts contains this, so the tab layout has a search without results
    // while the history itself is not empty.
    QTest::keyClicks(view.searchField(), QStringLiteral("nothing like it"));
    settle();
    EXPECT_FALSE(noResults()->isHidden());
    EXPECT_TRUE(emptyState()->isHidden());
    EXPECT_EQ(noResults()->lines().front()->text(), QStringLiteral("No Results"));

    controller.setIsLockedInTabMode(false);
    settle();
    EXPECT_TRUE(noResults()->isHidden()) << "never in the side-by-side columns";

    // Emptying the store and then the search text leaves an empty history without a search, the
    // case for the other placeholder. The removals are saved before the view is asked to update.
    const auto items = store->mainContext().fetch<ClipboardItem>();
    ASSERT_TRUE(items);
    for (const auto& item : *items)
        store->mainContext().remove(item);
    ASSERT_TRUE(store->mainContext().save());
    view.state().searchState().setText(QString());
    settle();
    EXPECT_FALSE(emptyState()->isHidden());
    EXPECT_GE(emptyState()->geometry().top(), searchBar()->geometry().bottom());
    EXPECT_TRUE(view.tabStrip()->isHidden());
}

} // namespace
