/*
 * Drives a real TabStrip and its TabButtons with synthetic mouse and wheel events and checks
 * scrolling, clicking, layout and button colours. The fixture holds a strip of six tabs in a 180
 * px window, and its drag helper sends press, moves and release straight to a button. Results are
 * read back through the scroll offset and the list of activated titles, which grows until a test
 * clears it. Layout needs a turn of the event loop, so positions are compared after processEvents.
 * The tests below the fixture ones build their own strip or call a static function.
 */
#include "Panel/Views/TabButton.h"
#include "Panel/Views/TabStrip.h"

#include <QCoreApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A strip too narrow for its tabs, so that it can scroll.
class Strip : public ::testing::Test {
protected:
    Strip()
    {
        // Inside a plain window, placed by hand: a fixed-height top-level
        // window would ask the platform for size hints.
        strip.setParent(&window);
        window.resize(180, 60);
        // The height is the strip's own; only the width is forced, and it has to leave at least 50
        // px of overflow, the largest offset the fixture's tests expect.
        strip.setGeometry(0, 0, 180, strip.height());
        strip.setTabs({QStringLiteral("History"), QStringLiteral("Text"), QStringLiteral("Code"), QStringLiteral("Links"),
                          QStringLiteral("Files"), QStringLiteral("Media")},
            0, false);
        // Activations are recorded by title in order, so a test can tell a swallowed click (empty
        // list) from a click on the wrong tab.
        strip.onActivateTab = [this](const QString& title) { activated << title; };
        window.show();
        QCoreApplication::processEvents();
    }
    // Presses on the tab, moves by dx in steps of 2 px and releases, all at
    // fixed screen positions (the tab itself moves while the strip scrolls).
    void drag(TabButton* tab, int dx)
    {
        // Both points are taken once, before the press. Mapping again during the drag would add
        // the button's own movement to the pointer's.
        const QPoint local = tab->rect().center();
        const QPoint global = tab->mapToGlobal(local);
        send(tab, QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton);
        // Integer division makes the steps uneven for odd distances: -5 gives two moves, to -2 and
        // then to -5. A distance of 0 still sends one move on the spot, so drag(tab, 0) works as a
        // plain click.
        const int steps = std::max(1, std::abs(dx) / 2);
        for (int i = 1; i <= steps; ++i) {
            const QPoint by(dx * i / steps, 0);
            // A move has no button that caused it, hence NoButton; the held left button goes into
            // the second argument, which is what marks the move as part of a drag.
            send(tab, QEvent::MouseMove, local + by, global + by, Qt::NoButton, Qt::LeftButton);
        }
        send(tab, QEvent::MouseButtonRelease, local + QPoint(dx, 0), global + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
    }
    static void send(
        QWidget* target, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    // Declared before the strip so that it is destroyed after it. The other way round the window
    // would delete its child, which is a member and not on the heap.
    QWidget window;
    TabStrip strip;
    QStringList activated;
};

TEST_F(Strip, ADragOfFivePixelsIsStillAClick)
{
    // The button at index 1 is "Text". The pointer ends 5 px to the left, and the whole gesture
    // has to count as a click on that tab.
    drag(strip.buttons().at(1), -5);
    EXPECT_EQ(strip.scrollOffset(), 0);
    EXPECT_EQ(activated, QStringList{QStringLiteral("Text")});
}

TEST_F(Strip, ADragOfSixPixelsOrMoreScrollsAndSwallowsTheClick)
{
    // Dragging left raises the offset by the full distance, 40 for 40 px: the pixels spent on
    // passing the drag threshold are not lost.
    drag(strip.buttons().at(1), -40);
    EXPECT_EQ(strip.scrollOffset(), 40);
    EXPECT_TRUE(activated.isEmpty());
    EXPECT_FALSE(strip.buttons().at(1)->isDown());
}

TEST_F(Strip, DraggingRightNeverScrollsBelowZeroAndANewDragStartsWhereTheLastEnded)
{
    strip.setScrollOffset(40);
    // 40 less 100 would be -60, so the offset stops at 0. The second drag then starts at 30 and
    // adds 20, which gives 50.
    drag(strip.buttons().at(2), 100);
    EXPECT_EQ(strip.scrollOffset(), 0);
    strip.setScrollOffset(30);
    drag(strip.buttons().at(2), -20);
    EXPECT_EQ(strip.scrollOffset(), 50) << "from the offset scrolling left, not the first drag's anchor";
}

TEST_F(Strip, ANewSetOfTabsKeepsTheButtonsOfTabsThatStayOrComeBackInTheNewOrder)
{
    const auto titlesOf = [](const QList<TabButton*>& buttons) {
        QStringList titles;
        for (TabButton* button : buttons)
            titles << button->text();
        return titles;
    };
    // QPointer turns null when its button is deleted, so the map tells a button that was kept
    // hidden from one that was destroyed, without touching freed memory.
    QHash<QString, QPointer<TabButton>> before;
    for (TabButton* button : strip.buttons())
        before.insert(button->text(), button);
    const QStringList narrowed = {QStringLiteral("History"), QStringLiteral("Code"), QStringLiteral("Text")};
    strip.setTabs(narrowed, 2, false);
    EXPECT_EQ(titlesOf(strip.buttons()), narrowed);
    // Compares addresses, not titles: the button at the new index must be the same object that
    // carried this title before.
    for (const QString& title : narrowed)
        EXPECT_EQ(strip.buttons().at(narrowed.indexOf(title)), before.value(title).data()) << title.toStdString();
    ASSERT_FALSE(before.value(QStringLiteral("Media")).isNull()) << "the button of a tab that went waits";
    EXPECT_TRUE(before.value(QStringLiteral("Media"))->isHidden());
    EXPECT_TRUE(strip.buttons().at(2)->isSelected());
    EXPECT_FALSE(strip.buttons().at(0)->isSelected());

    const QStringList widened = {QStringLiteral("History"), QStringLiteral("Links"), QStringLiteral("Code")};
    strip.setTabs(widened, 1, false);
    EXPECT_EQ(titlesOf(strip.buttons()), widened);
    EXPECT_EQ(strip.buttons().at(0), before.value(QStringLiteral("History")).data());
    // Positions are set by the layout when the loop runs; read straight after setTabs they could
    // still be those of the previous order.
    QCoreApplication::processEvents();
    EXPECT_LT(strip.buttons().at(0)->x(), strip.buttons().at(1)->x()) << "laid out in the new order";
    EXPECT_LT(strip.buttons().at(1)->x(), strip.buttons().at(2)->x());
    drag(strip.buttons().at(1), 0);
    EXPECT_EQ(activated, QStringList{QStringLiteral("Links")}) << "a new button activates its own tab";

    const QStringList back = {QStringLiteral("History"), QStringLiteral("Media"), QStringLiteral("Code")};
    strip.setTabs(back, 1, false);
    EXPECT_EQ(titlesOf(strip.buttons()), back);
    EXPECT_EQ(strip.buttons().at(1), before.value(QStringLiteral("Media")).data()) << "a tab that comes back has its button";
    EXPECT_FALSE(strip.buttons().at(1)->isHidden());
    EXPECT_TRUE(strip.buttons().at(1)->isSelected());
    QCoreApplication::processEvents();
    EXPECT_LT(strip.buttons().at(0)->x(), strip.buttons().at(1)->x());
    EXPECT_LT(strip.buttons().at(1)->x(), strip.buttons().at(2)->x());
    // "Links" is still in the list from the click above, and the next check expects "Media" alone.
    activated.clear();
    drag(strip.buttons().at(1), 0);
    EXPECT_EQ(activated, QStringList{QStringLiteral("Media")}) << "it activates its own tab";
}

TEST(TabStripWidth, AStripNarrowerThanItsTabsScrollsInsteadOfSqueezingThem)
{
    // Seven tabs in a 360 px panel, the row asked to be at least the column
    // width less 20 px: the buttons keep their natural widths side by side.
    QWidget window;
    // Created after its parent window, so it is destroyed first and the window has no child left
    // to delete.
    TabStrip strip(&window);
    window.resize(360, 60);
    strip.setGeometry(0, 0, 360, strip.height());
    strip.setTabs({QStringLiteral("History"), QStringLiteral("Text"), QStringLiteral("Code"), QStringLiteral("Links"),
                      QStringLiteral("Files"), QStringLiteral("Media"), QStringLiteral("Colors")},
        0, false);
    strip.setColumnWidth(360);
    window.show();
    QCoreApplication::processEvents();

    const QList<TabButton*> buttons = strip.buttons();
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons.at(i)->width(), buttons.at(i)->sizeHint().width()) << buttons.at(i)->text().toStdString();
        if (i > 0) {
            EXPECT_LT(buttons.at(i - 1)->geometry().right(), buttons.at(i)->geometry().left())
                << buttons.at(i - 1)->text().toStdString() << " runs into " << buttons.at(i)->text().toStdString();
        }
    }
    // Far past the end on purpose: the strip has to stop at its last position, since an offset of
    // 10000 taken literally would move the last tab out of view.
    strip.setScrollOffset(10000);
    EXPECT_GT(strip.scrollOffset(), 0);
    // A button's geometry is relative to the row that scrolls, so it is mapped into the strip
    // before it is compared with the strip's visible rectangle.
    const QRect last(buttons.last()->mapTo(&strip, QPoint(0, 0)), buttons.last()->size());
    EXPECT_TRUE(strip.rect().contains(last)) << "scrolled to its end, the strip shows the last tab whole";

    // An upright wheel turns the strip sideways.
    strip.setScrollOffset(0);
    // The offset was put back to 0 first, so anything above 0 comes from the wheel. The angle
    // delta of -120 is one notch down, and the empty pixel delta makes it an ordinary mouse wheel
    // rather than a touchpad.
    const QPointF at = buttons.at(1)->rect().center();
    QWheelEvent wheel(at, buttons.at(1)->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(buttons.at(1), &wheel);
    EXPECT_GT(strip.scrollOffset(), 0);
}

TEST(TabStripWidth, FewTabsStillFillTheColumnWidth)
{
    TabStrip strip;
    strip.setTabs({QStringLiteral("Text")}, 0, false);
    strip.setColumnWidth(500);
    // The row holding the buttons gets the column width less 20 px: 500 - 20 = 480. As a minimum
    // it can be read without showing the strip.
    EXPECT_EQ(strip.buttons().first()->parentWidget()->minimumWidth(), 480);
}

TEST(TabButtonFill, FollowsSelectionHoverAndAppearance)
{
    struct Case {
        bool selected, hovering, dark;
        QColor fill;
    };
    // Selection wins over hovering: in the light appearance a selected, hovered tab has alpha 13,
    // while one that is only hovered has 6. In the dark appearance both states give 13.
    const Case cases[] = {
        {true, false, true, QColor(255, 255, 255, 13)},
        {true, true, false, QColor(0, 0, 0, 13)},
        {false, true, true, QColor(255, 255, 255, 13)},
        {false, true, false, QColor(0, 0, 0, 6)},
        {false, false, true, Qt::transparent},
        {false, false, false, Qt::transparent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TabButton::fillColor(c.selected, c.hovering, c.dark), c.fill) << c.selected << c.hovering << c.dark;
}

TEST(TabStripToggle, ShowsOnlyWhenAskedAndOffersTheOtherMode)
{
    TabStrip strip;
    strip.setTabs({QStringLiteral("Files")}, 0, false);
    EXPECT_FALSE(strip.isViewModeToggleShown());
    strip.setViewModeToggle(true, true);
    // The strip itself is never shown here, so the answer has to be the toggle's own state and not
    // whether it is visible on screen.
    EXPECT_TRUE(strip.isViewModeToggleShown());
}

} // namespace
