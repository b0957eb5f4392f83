/*
 * Posts notifications to the default NotificationCenter and checks what PanelNotificationReactions
 * makes of them: pasting by number, choosing and walking tabs, completing slash commands, focusing
 * the search and handling show and hide. A test calls arrange() to set the layout, the tab and the
 * cached columns, then post(), and reads the outcome from events or from the state. The objects
 * form a chain, with navigation and deletion passed to show and show passed to the reactions, and
 * one shared list of events keeps the order of the actions.
 */
#include "Model/NotificationNames.h"
#include "Capture/ClipboardMonitor.h"
#include "Recognition/Highlight/HighlightCacheService.h"
#include "Panel/State/PanelViewActions.h"
#include "Panel/State/Selection/KeyboardNavigation.h"
#include "Panel/State/Actions/PanelItemDeletion.h"
#include "Panel/State/PanelNotificationReactions.h"
#include "Panel/State/PanelShowReactions.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Panel/State/Selection/TabSelectionState.h"
#include "PanelViewFixture.h"
#include "Platform/Core/NotificationCenter.h"

#include <QCoreApplication>

namespace {

// columns is the layout with neither mode flag set; the other two each raise one.
enum class Layout { columns, tabs, compact };

// Four tabs: History (its pinned item shows only in Text), Text with a pin
// leading its order, Links, Colors.
CategoryCache fourTabs()
{
    using PanelTestItems::make;
    const auto pin = make({"pinned note", "text", 1, true});
    const auto report = make({"report", "text", 4});
    const auto notes = make({"notes", "text", 3});
    const auto link = make({"https://example.org", "link", 2});
    const auto color = make({"#ff8800", "color", 5});
    CategoryCache cache;
    // The pin sits at the end of Text's list, but pasting goes by display order, where an expanded
    // pin comes first. That difference is what the tabs cases of the digit table look for.
    cache.visible = {{QStringLiteral("History"), {color, report, notes, link}},
        {QStringLiteral("Text"), {report, notes, pin}}, {QStringLiteral("Links"), {link}},
        {QStringLiteral("Colors"), {color}}};
    cache.all = cache.display = cache.tabs = cache.visible;
    return cache;
}

class NotificationReactions : public PanelViewFixture {
protected:
    // The view's side, noting each action in the fixture's events.
    struct Actions final : PanelViewActions {
        explicit Actions(QStringList& events)
            : events(events)
        {
        }
        void closeOpenSwipeRow() override { events << QStringLiteral("close swipe row"); }
        void pasteItem(const std::shared_ptr<ClipboardItem>& item) override
        {
            events << QStringLiteral("paste ") + item->textContent().value_or(QString());
        }
        void focusSearch() override { events << QStringLiteral("focus search"); }
        QStringList& events;
    };

    NotificationReactions()
        : navigation(state, actions, [](int) { return std::nullopt; })
        , deletion(state, clock, HighlightCacheService::shared(), [] { return ClipboardMonitor::shared(); })
        , show(state, clock, deadlines, navigation, deletion, actions)
        , reactions(state, show, actions, [this](const QString& title) {
            // Besides noting the tab it really selects it, since the next Tab key starts from the
            // selected tab; without that the wrap back from History to Colors could not be seen.
            events << QStringLiteral("tab ") + title;
            state.tabSelection().select(title);
        })
    {
        // Opens Text's pins, which makes its display order pinned note, report, notes.
        state.setPinnedExpandedCategories({QStringLiteral("Text")});
    }
    void arrange(Layout layout, const QString& tab = QStringLiteral("Text"), bool historyCollapsed = false)
    {
        controller.setIsHistoryCollapsed(historyCollapsed);
        state.setModeFlags(layout == Layout::compact, layout == Layout::tabs);
        state.tabSelection().setSelectedCategory(tab);
        state.setCachedCategories(fourTabs());
        // Cleared last, so whatever the set-up itself caused does not count as an action.
        events.clear();
    }
    static void post(const QString& name, const QVariantMap& info = {})
    {
        NotificationCenter::defaultCenter().post(name, info);
    }

    QStringList events;
    Actions actions{events};
    // Members are built in this order and torn down in reverse, so show must follow navigation and
    // deletion, and reactions must follow show, which they receive in the constructor.
    KeyboardNavigation navigation;
    PanelItemDeletion deletion;
    PanelShowReactions show;
    PanelNotificationReactions reactions;
};

struct DigitCase {
    const char* what;
    Layout layout;
    QString notification;
    QVariantMap info;
    QStringList events;
    bool historyCollapsed = false;
};

// GoogleTest finds this overload by the argument's type and describes a failing case by its text
// instead of dumping bytes.
void PrintTo(const DigitCase& c, std::ostream* out)
{
    *out << c.what;
}

class Digits : public NotificationReactions, public ::testing::WithParamInterface<DigitCase> { };

TEST_P(Digits, PasteOrSelectTabsByLayout)
{
    const DigitCase& c = GetParam();
    arrange(c.layout, QStringLiteral("Text"), c.historyCollapsed);
    post(c.notification, c.info);
    EXPECT_EQ(events, c.events);
}

const QString pasteN = NotificationName::pasteItemByNumber;
const QString tabN = NotificationName::selectTabByNumber;
// Keeps the variant's type, on which the outcome depends: an integer 1 counts, the string 1 and
// the double 1.0 do not.
QVariantMap digit(const QVariant& value)
{
    return {{NotificationKey::digit, value}};
}

// A digit n stands for index n - 1. Ctrl+4 in columns reads History (color, report, notes, link)
// and gets the link; 5 is past its end. In tabs Ctrl+2 counts in Text's display order, where
// report is second behind the pin, and in compact in History, where it is second behind the color.
// The order of events counts too: a paste closes the swipe row first, a tab switch closes it after
// the tab is chosen.
INSTANTIATE_TEST_SUITE_P(Table, Digits,
    ::testing::Values(DigitCase{"columns: Ctrl+1 pastes History's first item", Layout::columns, pasteN, digit(1),
                          {"close swipe row", "paste #ff8800"}},
        DigitCase{"columns: Ctrl+4 pastes History's fourth", Layout::columns, pasteN, digit(4),
            {"close swipe row", "paste https://example.org"}},
        DigitCase{"columns: past History's items nothing", Layout::columns, pasteN, digit(5), {}},
        DigitCase{"columns: a collapsed History pastes nothing", Layout::columns, pasteN, digit(1), {}, true},
        DigitCase{"tabs: Ctrl+1 pastes the tab's first item in display order, its pin", Layout::tabs, pasteN, digit(1),
            {"close swipe row", "paste pinned note"}},
        DigitCase{
            "tabs: Ctrl+2 pastes the tab's second", Layout::tabs, pasteN, digit(2), {"close swipe row", "paste report"}},
        DigitCase{"compact: Ctrl+2 pastes History's second", Layout::compact, pasteN, digit(2),
            {"close swipe row", "paste report"}},
        DigitCase{"a digit of 0 nothing", Layout::columns, pasteN, digit(0), {}},
        DigitCase{"a negative digit nothing", Layout::tabs, pasteN, digit(-1), {}},
        DigitCase{"a digit that is no integer nothing", Layout::columns, pasteN, digit(QStringLiteral("1")), {}},
        DigitCase{"a fractional digit nothing", Layout::columns, pasteN, digit(1.0), {}},
        DigitCase{"no digit nothing", Layout::columns, pasteN, {}, {}},
        DigitCase{"tabs: Meta+3 selects the third tab", Layout::tabs, tabN, digit(3), {"tab Links", "close swipe row"}},
        DigitCase{"tabs: Meta+4 of four tabs", Layout::tabs, tabN, digit(4), {"tab Colors", "close swipe row"}},
        DigitCase{"tabs: Meta+5 of four tabs nothing", Layout::tabs, tabN, digit(5), {}},
        DigitCase{"tabs: Meta+0 nothing", Layout::tabs, tabN, digit(0), {}},
        DigitCase{"columns: Meta+digits nothing", Layout::columns, tabN, digit(2), {}},
        DigitCase{"compact: Meta+digits nothing", Layout::compact, tabN, digit(2), {}}));

TEST_F(NotificationReactions, TabCompletesASlashCommandFromTheLowerCasedText)
{
    arrange(Layout::tabs);
    const std::vector<std::pair<QString, QString>> cases{
        {"/e", "/emoji"}, {"/E", "/emoji"}, {"/CL", "/clear"}, {"/", "/"}, {"/clear", "/clear"}, {"/x", "/x"}};
    for (const auto& [typed, after] : cases) {
        state.searchState().setText(typed);
        // Cases without a completion move to another tab and leave an event behind, which must not
        // reach the next case.
        events.clear();
        post(NotificationName::tabNavigateForward);
        EXPECT_EQ(state.searchState().text(), after) << typed.toStdString();
        // Without a completion Tab goes on to the next tab.
        EXPECT_EQ(events.isEmpty(), typed != after) << typed.toStdString();
    }
    state.searchState().setText(QStringLiteral("/e"));
    post(NotificationName::tabNavigateBackward);
    EXPECT_EQ(state.searchState().text(), QStringLiteral("/e")) << "Shift+Tab never completes";
}

TEST_F(NotificationReactions, TabAndShiftTabWrapAroundTheTabs)
{
    arrange(Layout::tabs, QStringLiteral("Colors"));
    post(NotificationName::tabNavigateForward);
    EXPECT_EQ(events, QStringList{QStringLiteral("tab History")});
    events.clear();
    post(NotificationName::tabNavigateBackward);
    EXPECT_EQ(events, QStringList{QStringLiteral("tab Colors")});
}

TEST_F(NotificationReactions, TabInTheColumnsWalksTheTopItemsOfTheColumnsWithItems)
{
    // Emptying columns 0 and 2 leaves items in 1 and 3, so the stops are 1, 3, 1 and, backwards
    // from 1, 3 again.
    CategoryCache cache = fourTabs();
    cache.visible[0].items.clear(); // History found nothing
    cache.visible[2].items.clear(); // nor Links
    arrange(Layout::columns);
    // arrange() installs the full columns, so the emptied ones have to go in after it.
    state.setCachedCategories(cache);
    PanelSelectionState& selection = state.selectionState();
    const auto at = [&] { return std::make_pair(selection.selectedColumnIndex(), selection.selectedItemIndex()); };

    post(NotificationName::tabNavigateForward);
    EXPECT_EQ(at(), std::make_pair(1, std::optional(0))) << "an empty current column: the next with items";
    EXPECT_TRUE(selection.isKeyboardNavigating());
    post(NotificationName::tabNavigateForward);
    EXPECT_EQ(at(), std::make_pair(3, std::optional(0))) << "past the empty Links";
    post(NotificationName::tabNavigateForward);
    EXPECT_EQ(at(), std::make_pair(1, std::optional(0))) << "wrapping past the last column";
    post(NotificationName::tabNavigateBackward);
    EXPECT_EQ(at(), std::make_pair(3, std::optional(0))) << "backwards, also to the top item";
}

TEST_F(NotificationReactions, TabFromAHiddenColumnStartsAtTheDefaultOne)
{
    arrange(Layout::columns, QStringLiteral("Text"), true);
    PanelSelectionState& selection = state.selectionState();
    // The selection rests on History without an item, and arrange() has just collapsed that
    // column, so Tab must land on the first item of Text at index 1.
    selection.selectByHover(0, std::nullopt, std::nullopt);
    post(NotificationName::tabNavigateForward);
    EXPECT_EQ(selection.selectedColumnIndex(), 1);
    EXPECT_EQ(selection.selectedItemIndex(), 0);
}

TEST_F(NotificationReactions, TabWithNothingElseToGoToOnlyTurnsKeyboardNavigationOn)
{
    CategoryCache cache;
    cache.visible = {{QStringLiteral("History"), {PanelTestItems::make({"only"})}}};
    cache.all = cache.display = cache.tabs = cache.visible;
    arrange(Layout::columns);
    state.setCachedCategories(cache);
    PanelSelectionState& selection = state.selectionState();
    // A single item in a single column leaves no other place to go; starting from a hover
    // selection shows that the index stays 0 while the keyboard flag turns on.
    selection.selectByHover(0, 0, cache.visible[0].items[0]->id());
    post(NotificationName::tabNavigateForward);
    EXPECT_EQ(selection.selectedItemIndex(), 0);
    EXPECT_TRUE(selection.isKeyboardNavigating());
}

TEST_F(NotificationReactions, TypingFocusesTheSearchAndAVolumeChangeRenewsAvailability)
{
    arrange(Layout::columns);
    // Taken before the posts, so that comparing it shows the moment of renewal: still equal right
    // after them, different once the event loop has turned.
    const QUuid token = state.availabilityRefreshToken();
    post(NotificationName::focusSearchAndType);
    post(NotificationName::volumesDidChange);
    EXPECT_EQ(events, QStringList{QStringLiteral("focus search")});
    EXPECT_EQ(state.availabilityRefreshToken(), token) << "renewed on the next turn";
    QCoreApplication::processEvents();
    EXPECT_NE(state.availabilityRefreshToken(), token);
}

TEST_F(NotificationReactions, ShowAndHideReachTheShowReactions)
{
    arrange(Layout::columns);
    state.searchState().setText(QStringLiteral("report"));
    // Hiding with a text in the search field starts the stale search timer. Showing again before
    // it runs out must stop it, and the selection goes to index 0.
    post(NotificationName::panelDidHide);
    EXPECT_TRUE(show.hasStaleSearchTimer());
    post(NotificationName::panelWillShow);
    EXPECT_FALSE(show.hasStaleSearchTimer());
    EXPECT_EQ(state.selectionState().selectedItemIndex(), 0) << "the search's first result";
}

} // namespace
