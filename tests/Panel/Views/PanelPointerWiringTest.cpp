/*
 * Sends mouse events to the window of a real panel view and checks the hover selection, the
 * dragging of the window, the search bar's buttons and the reuse of rows. The fixture fills a
 * store in memory with four items and shows the view before a test begins. Tests find a row by
 * column title and text, point at its centre, and read the result from the view's state, the
 * widgets or the fake window hints. Posted work has to be let through with settle() before widgets
 * are looked at after a state change.
 */
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Columns/CategoryColumn.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/ItemNumberBadge.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Panel/Views/ClipboardPanelView.h"
#include "Panel/Views/DraggableOverlay.h"
#include "Panel/Views/PanelPointerLayers.h"
#include "Panel/Views/PrimaryCursorTextField.h"
#include "Panel/Views/SearchBar.h"
#include "Panel/Views/SymbolButton.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TestPanelServices.h"
#include "support/FakeClock.h"
#include "support/FakeWindowHints.h"
#include "support/PanelTestItems.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The real panel view over a store in memory; pointer events go to its
// window, so Qt picks the widget under the pointer as it does on screen.
class PanelPointerWiring : public ::testing::Test {
protected:
    PanelPointerWiring()
        : store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
        , controller(nullptr, panel.clock(), panel.stagingDeadlines())
        , view(controller, store->mainContext(), panel.services())
    {
        // Hover selection waits 0.15 s after the last scroll; start well past it.
        clock.advance(std::chrono::seconds(10));
        // Well above the four items below.
        AppSettings::shared().setHistoryLimit(50);
        // The number in each spec sets the age: "first note" with 1 is the oldest, so it stands
        // last in History and has badge number 4.
        for (const PanelTestItems::Spec& spec : std::vector<PanelTestItems::Spec>{{"first note", "text", 1},
                 {"second note", "text", 2}, {"https://example.org", "link", 3}, {"third note", "text", 4}})
            store->mainContext().insert(PanelTestItems::make(spec));
        EXPECT_TRUE(store->mainContext().save());
        QCoreApplication::processEvents();
        view.resize(800, 420);
        view.show();
        // send() needs the native window, which exists once the view has been shown.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        settle();
    }

    // Goes round more than once because handling one event can post others, such as a new layout
    // after a text change. It does not wait for timers; tests that depend on one poll with a
    // timeout.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The view is a top-level widget, so its coordinates are also those of its window. sendEvent()
    // returns after the event has been handled, so a test can check the effect directly.
    void send(QEvent::Type type, QPoint inView, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF at(inView);
        QMouseEvent event(type, at, at, view.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.windowHandle(), &event);
    }
    void move(QPoint inView, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // A move is not caused by a button, so the button is none and buttons tells which are
        // held, as during a drag.
        send(QEvent::MouseMove, inView, Qt::NoButton, buttons);
    }
    void press(QPoint inView) { send(QEvent::MouseButtonPress, inView, Qt::LeftButton, Qt::LeftButton); }
    // By Qt's convention buttons gives the state after the event, so the released button is no
    // longer in it.
    void release(QPoint inView) { send(QEvent::MouseButtonRelease, inView, Qt::LeftButton, Qt::NoButton); }
    void click(QPoint inView)
    {
        press(inView);
        release(inView);
        settle();
    }
    QPoint centreOf(const QWidget* widget) const { return widget->mapTo(&view, widget->rect().center()); }

    SearchBar* searchBar() const { return view.findChild<SearchBar*>(); }
    // The title is needed because one item can have a row in several columns: "first note" is in
    // both History and Text. Gives null when no visible row matches, so callers check the result
    // before using it.
    ClipboardItemRow* row(const QString& title, const QString& text) const
    {
        for (CategoryColumn* column : view.shownColumns()) {
            if (column->inputs().title != title)
                continue;
            for (ClipboardItemRow* row : column->findChildren<ClipboardItemRow*>())
                // Shown in the column (a row out of use waits outside it).
                if (!row->visibleRegion().isEmpty() && row->item()->textContent() == text)
                    return row;
        }
        return nullptr;
    }

    // Members are built in this order and destroyed in reverse. The view takes the controller, the
    // store and the panel's services, and the controller takes the panel's clock, so each must
    // stay below what it uses.
    FakeClock clock;
    FakeWindowHints hints;
    std::shared_ptr<ObjectStore> store;
    TestPanelServices panel;
    PanelController controller;
    ClipboardPanelView view;
};

TEST_F(PanelPointerWiring, ThePointerOverARowSelectsItsItemAndOffTheRowsClears)
{
    struct Case {
        const char* column;
        const char* text;
    };
    PanelSelectionState& selection = view.state().selectionState();
    for (const Case& c :
        {Case{"History", "second note"}, Case{"Links", "https://example.org"}, Case{"Text", "first note"}}) {
        SCOPED_TRACE(c.text);
        ClipboardItemRow* target = row(QString::fromLatin1(c.column), QString::fromLatin1(c.text));
        ASSERT_NE(target, nullptr);
        move(centreOf(target));
        EXPECT_EQ(selection.hoveredItemID(), target->item()->id());
        const auto* column = qobject_cast<CategoryColumn*>(target->parentWidget());
        // The row need not be a direct child of its column, so this climbs the parents until a
        // column turns up.
        for (QWidget* up = target; up && !column; up = up->parentWidget())
            column = qobject_cast<CategoryColumn*>(up);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(selection.selectedColumnIndex(), column->inputs().columnIndex);
    }

    // Over the search bar no item lies under the pointer.
    move(centreOf(searchBar()->field()));
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);
}

TEST_F(PanelPointerWiring, HoverSelectsWhileAnotherWindowIsActive)
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Makes sure the hover below really happens in an inactive window; if the view were still
    // active, the test would prove nothing.
    ASSERT_FALSE(view.isActiveWindow());

    ClipboardItemRow* target = row(QStringLiteral("History"), QStringLiteral("third note"));
    ASSERT_NE(target, nullptr);
    move(centreOf(target));
    EXPECT_EQ(view.state().selectionState().hoveredItemID(), target->item()->id());
}

TEST_F(PanelPointerWiring, ADragOnTheSearchBarMovesTheWindowAndAClickFocusesTheField)
{
    PrimaryCursorTextField* field = searchBar()->field();
    view.state().searchState().setText(QStringLiteral("note"));
    settle();
    ASSERT_EQ(field->text(), QStringLiteral("note"));
    // Puts the cursor away from the end and takes the focus off, so that the click at the end of
    // the test has a visible effect on both.
    field->setCursorPosition(1);
    field->clearFocus();
    const QPoint onField = centreOf(field);
    // The overlay lies over the field and gets the press first, so it has to tell a drag from a
    // click.
    ASSERT_EQ(view.childAt(onField), &view.pointerLayers().overlay());

    press(onField);
    // Two pixels still count as a click, while the next move, 20 pixels away, starts the drag.
    move(onField + QPoint(2, 0), Qt::LeftButton);
    EXPECT_EQ(hints.moveRequests, 0);
    move(onField + QPoint(20, 6), Qt::LeftButton);
    // A further move in the same drag must not ask again, hence a single request below.
    move(onField + QPoint(40, 9), Qt::LeftButton);
    release(onField + QPoint(40, 9));
    settle();
    EXPECT_EQ(hints.moveRequests, 1);
    EXPECT_FALSE(field->hasFocus());

    click(onField);
    EXPECT_TRUE(field->hasFocus());
    // Polls for up to a second, as the cursor may be placed after the click returns. Position 4 is
    // the end of "note".
    QTRY_COMPARE_WITH_TIMEOUT(field->cursorPosition(), 4, 1000);
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(hints.moveRequests, 1);
}

TEST_F(PanelPointerWiring, TheSearchBarsTrailingButtonsStillTakeTheirClicks)
{
    // The text brings up the clear button and the pinned state the pin, so both are there at the
    // start.
    view.state().searchState().setText(QStringLiteral("note"));
    view.state().setIsPinned(true);
    settle();

    SymbolButton* pin = searchBar()->pinIndicator();
    ASSERT_TRUE(pin->isVisible());
    // The overlay must leave the buttons free; if it covered them, childAt() would return it and
    // the click would not reach the pin.
    EXPECT_EQ(view.childAt(centreOf(pin)), pin);
    click(centreOf(pin));
    EXPECT_FALSE(view.state().isPinned());

    // Unpinned, the clear button sits further right; the overlay follows.
    SymbolButton* clear = searchBar()->clearButton();
    ASSERT_TRUE(clear->isVisible());
    EXPECT_EQ(view.childAt(centreOf(clear)), clear);
    click(centreOf(clear));
    // This click must land at the button's new position, so centreOf() is worked out again after
    // the pin has gone.
    EXPECT_EQ(view.state().searchState().text(), QString());

    // Without text the clear button is gone and its place is the overlay's again.
    EXPECT_EQ(view.childAt(centreOf(clear)), &view.pointerLayers().overlay());
    EXPECT_EQ(view.childAt(centreOf(searchBar()->menuButton())), searchBar()->menuButton());
}

} // namespace

namespace {

TEST_F(PanelPointerWiring, ASearchKeepsTheRowsOfItemsThatStayAtTheirNewPlacesAndGivesBackTheOthersAfter)
{
    // The search is applied some time after the text is set, so this waits for appliedSearchText()
    // to catch up before looking at rows. A failed ASSERT in here leaves just the lambda, not the
    // test.
    const auto search = [this](const QString& text) {
        view.state().searchState().setText(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.state().appliedSearchText() == text; }));
        settle();
    };
    // Both pointers are kept to compare identity later: the search has to move and reuse these
    // widgets, not build new ones.
    ClipboardItemRow* first = row(QStringLiteral("History"), QStringLiteral("first note"));
    ClipboardItemRow* second = row(QStringLiteral("History"), QStringLiteral("second note"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->numberBadge(), nullptr);
    ASSERT_EQ(first->numberBadge()->number(), 4) << "the oldest of four";

    // Matches one item of the four, so the row's badge goes from 4 to 1.
    search(QStringLiteral("first"));
    EXPECT_EQ(row(QStringLiteral("History"), QStringLiteral("first note")), first) << "the row stays";
    EXPECT_EQ(first->numberBadge()->number(), 1) << "at its new place";
    EXPECT_TRUE(first->flags().isKeyboardNavigating) << "the first result is selected, by its new place";
    // The widget of the second row still exists but is not visible in the column, so row() passes
    // over it.
    EXPECT_EQ(row(QStringLiteral("History"), QStringLiteral("second note")), nullptr);

    search(QString());
    // Compares with the pointer taken before the search, so an equal-looking new row would fail.
    EXPECT_EQ(row(QStringLiteral("History"), QStringLiteral("second note")), second) << "its row comes back";
    EXPECT_EQ(first->numberBadge()->number(), 4);
    // A row that comes back must also take the pointer again, with its own item and its hover
    // actions.
    move(centreOf(second));
    EXPECT_EQ(view.state().selectionState().hoveredItemID(), second->item()->id());
    EXPECT_TRUE(second->flags().hoverActionsShown());
}

} // namespace
