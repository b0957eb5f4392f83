/*
 * Tests SearchBar on its own, without a panel around it. User input such as typing, clicks and
 * triggered menu actions goes in, and the callbacks given to the bar write into a Recorder, which
 * the tests compare with the bar's own state. Other tests check layout sizes, accessible names,
 * the menu built on demand by buildMenu(), and the content fade.
 */
#include "Panel/Views/SearchBar.h"

#include "Model/NotificationNames.h"
#include "Panel/Views/PrimaryCursorTextField.h"
#include "Panel/Views/SearchBarMenu.h"
#include "Panel/Views/SymbolButton.h"
#include "support/NotificationRecorder.h"

#include <QAccessible>
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Collects what the bar reports. Texts and pin changes are kept as lists so that order and repeats
// show; the remaining callbacks are only counted.
struct Recorder {
    QStringList texts;
    QList<bool> pins;
    int clearHistory = 0;
    int clearColumn = 0;
    int settings = 0;
    int quits = 0;

    // The initialisers are matched by position, and the last three have the same signature, so
    // swapping them would still compile and count the wrong action. The lambdas capture this, so a
    // Recorder has to outlive its bar; the tests declare it first. Clear Column is not part of
    // Actions and is set separately with setOnClearColumn().
    SearchBar::Actions actions()
    {
        return SearchBar::Actions{
            [this](const QString& text) { texts << text; },
            [this](bool pinned) { pins << pinned; },
            [this] { ++clearHistory; },
            [this] { ++settings; },
            [this] { ++quits; },
        };
    }
};

// Separators become "--", so one list comparison covers the grouping as well as the order of the
// entries.
QStringList menuTitles(SearchBar& bar)
{
    std::unique_ptr<QMenu> menu(bar.buildMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("--") : action->text());
    return titles;
}

// Returns null when no entry has the title. The tests trigger the result directly, so a renamed
// entry would crash them instead of failing an expectation.
QAction* menuAction(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

TEST(SearchBar, PartsAndSizesFollowTheLayoutMode)
{
    struct ModeCase {
        bool compact;
        bool pinned;
        // Side and vertical are layout margins; magnifier and clear are symbol point sizes, while
        // font is in pixels.
        int spacing, side, vertical, magnifier, font, clear;
        // Whether the parts after the field may show: the menu button follows this alone, the pin
        // indicator also needs the pinned state.
        bool trailing;
    };
    const ModeCase cases[] = {
        {false, false, 12, 16, 12, 24, 26, 20, true},
        {false, true, 12, 16, 12, 24, 26, 20, true},
        {true, false, 8, 10, 7, 13, 14, 14, false},
        // Compact hides the pin indicator and the menu even while pinned.
        {true, true, 8, 10, 7, 13, 14, 14, false},
    };
    for (const ModeCase& c : cases) {
        Recorder recorder;
        QWidget window;
        SearchBar bar(recorder.actions(), &window);
        bar.setCompact(c.compact);
        bar.setPinned(c.pinned);
        // Without text the clear button stays hidden, and its visibility could not be checked
        // below.
        bar.setText(QStringLiteral("x"));
        bar.resize(600, 60);
        // isVisible() is true only when the ancestors are shown too, so the window has to be shown
        // before the visibility checks.
        window.show();
        auto* row = static_cast<QHBoxLayout*>(bar.layout());
        EXPECT_EQ(row->spacing(), c.spacing);
        EXPECT_EQ(row->contentsMargins(), QMargins(c.side, c.vertical, c.side, c.vertical));
        EXPECT_EQ(bar.magnifier()->pointSize(), c.magnifier);
        EXPECT_EQ(bar.field()->font().pixelSize(), c.font);
        EXPECT_EQ(bar.clearButton()->pointSize(), c.clear);
        EXPECT_TRUE(bar.clearButton()->isVisible());
        EXPECT_EQ(bar.menuButton()->isVisible(), c.trailing) << "compact " << c.compact;
        EXPECT_EQ(bar.pinIndicator()->isVisible(), c.trailing && c.pinned) << "compact " << c.compact;
        EXPECT_EQ(bar.field()->placeholderText(), QStringLiteral("Search"));
    }
}

TEST(SearchBar, ClearButtonShowsWithTextAndEmptiesIt)
{
    Recorder recorder;
    QWidget window;
    SearchBar bar(recorder.actions(), &window);
    window.show();
    EXPECT_FALSE(bar.clearButton()->isVisible());
    QTest::keyClicks(bar.field(), QStringLiteral("a"));
    EXPECT_EQ(recorder.texts, QStringList{"a"});
    EXPECT_TRUE(bar.clearButton()->isVisible());
    // With no focus policy a click on the button leaves the keyboard focus where it was, so the
    // user can go on typing.
    EXPECT_EQ(bar.clearButton()->focusPolicy(), Qt::NoFocus);
    bar.clearButton()->click();
    // Clearing is reported like an edit, with an empty string after the "a".
    EXPECT_EQ(recorder.texts, (QStringList{"a", ""}));
    EXPECT_EQ(bar.text(), QString());
    EXPECT_FALSE(bar.clearButton()->isVisible());
    EXPECT_TRUE(recorder.pins.isEmpty()); // clearing does nothing else
}

TEST(SearchBar, PinIndicatorShowsSlashUnderThePointerAndUnpins)
{
    Recorder recorder;
    QWidget window;
    SearchBar bar(recorder.actions(), &window);
    bar.setPinned(true);
    window.show();
    SymbolButton* pin = bar.pinIndicator();
    EXPECT_EQ(pin->symbol(), QStringLiteral("pin.fill"));
    EXPECT_EQ(pin->sizeHint(), QSize(28, 28));
    // Sent directly, so the hover symbol can be tested without moving a real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(pin, &enter);
    EXPECT_EQ(pin->symbol(), QStringLiteral("pin.slash.fill"));
    pin->click();
    // One report of false: setPinned(true) above came from code and was not reported back, only
    // the click was.
    EXPECT_EQ(recorder.pins, QList<bool>{false});
    EXPECT_FALSE(bar.isPinned());
    EXPECT_FALSE(pin->isVisible());
    EXPECT_EQ(menuTitles(bar).front(), QStringLiteral("Pin"));
}

TEST(SearchBar, AScreenReaderHearsWhatEachIconButtonDoes)
{
    Recorder recorder;
    // The bar is never shown here; the accessible names do not depend on visibility, so even the
    // hidden buttons can be asked.
    SearchBar bar(recorder.actions());
    const std::pair<SymbolButton*, const char*> cases[] = {
        {bar.clearButton(), "Clear Search"},
        {bar.pinIndicator(), "Unpin"},
        {bar.menuButton(), "Actions"},
    };
    for (const auto& [button, name] : cases) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(spoken, nullptr) << name;
        EXPECT_EQ(spoken->role(), QAccessible::Button) << name;
        EXPECT_EQ(spoken->text(QAccessible::Name), QString::fromUtf8(name));
    }
    // The magnifier only shows what the field is for.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(bar.magnifier())->role(), QAccessible::Graphic);
}

TEST(SearchBar, MenuItemsFollowPinAndClearColumn)
{
    Recorder recorder;
    SearchBar bar(recorder.actions());
    EXPECT_EQ(menuTitles(bar), (QStringList{"Pin", "--", "Clear History", "--", "Settings...", "Quit Stovary"}));
    bar.setPinned(true);
    bar.setOnClearColumn([&recorder] { ++recorder.clearColumn; });
    EXPECT_EQ(
        menuTitles(bar), (QStringList{"Unpin", "--", "Clear Column", "Clear History", "--", "Settings...", "Quit Stovary"}));
    // An empty function takes the entry out again, so the presence of the callback decides whether
    // the menu offers Clear Column.
    bar.setOnClearColumn({});
    EXPECT_FALSE(menuTitles(bar).contains("Clear Column"));

    // The arguments are pinned and whether Clear Column is offered. Separators take up indices: 0
    // is the pin entry, 1 a separator, 2 and 3 the clear entries, 4 a separator and 5 Settings.
    const auto items = searchBarMenuItems(false, true);
    EXPECT_EQ(items[0].symbol, QStringLiteral("pin"));
    EXPECT_EQ(searchBarMenuItems(true, true)[0].symbol, QStringLiteral("pin.slash"));
    EXPECT_TRUE(items[2].destructive && items[3].destructive);
    EXPECT_FALSE(items[5].destructive);
}

TEST(SearchBar, MenuActionsReachTheirCallbacks)
{
    Recorder recorder;
    SearchBar bar(recorder.actions());
    bar.setOnClearColumn([&recorder] { ++recorder.clearColumn; });
    std::unique_ptr<QMenu> menu(bar.buildMenu(nullptr));
    menuAction(*menu, "Pin")->trigger();
    // The menu entry changes the bar's own state and also reports it, as the indicator does when
    // unpinning.
    EXPECT_TRUE(bar.isPinned());
    EXPECT_EQ(recorder.pins, QList<bool>{true});
    menuAction(*menu, "Clear Column")->trigger();
    menuAction(*menu, "Clear History")->trigger();
    menuAction(*menu, "Settings...")->trigger();
    menuAction(*menu, "Quit Stovary")->trigger();
    EXPECT_EQ(recorder.clearColumn, 1);
    EXPECT_EQ(recorder.clearHistory, 1);
    EXPECT_EQ(recorder.settings, 1);
    EXPECT_EQ(recorder.quits, 1);
}

TEST(SearchBar, SettingsPostsTheOpenRequestByDefault)
{
    NotificationRecorder notifications;
    // With no callbacks at all, Settings falls back to posting a notification. The recorder is
    // created first so that it is there when the post happens.
    SearchBar bar(SearchBar::Actions{});
    std::unique_ptr<QMenu> menu(bar.buildMenu(nullptr));
    menuAction(*menu, "Settings...")->trigger();
    EXPECT_EQ(notifications.count(NotificationName::openSettingsRequest), 1);
}

TEST(SearchBar, FadeReachesTheLeadingPartsOnly)
{
    SearchBar bar(SearchBar::Actions{});
    bar.setPinned(true);
    // Pinned first, so that the pin indicator is in use while the fade must leave it and the menu
    // button at full opacity.
    bar.setContentOpacity(0);
    EXPECT_EQ(bar.magnifier()->opacity(), 0);
    EXPECT_EQ(bar.clearButton()->opacity(), 0);
    EXPECT_EQ(bar.field()->fadeOpacity(), 0);
    EXPECT_EQ(bar.pinIndicator()->opacity(), 1);
    EXPECT_EQ(bar.menuButton()->opacity(), 1);
}

} // namespace
