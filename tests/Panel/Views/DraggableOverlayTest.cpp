/*
 * Sends mouse events to an overlay that covers a search bar and checks how it tells a click from a
 * window drag. A click ends with the caret in the text field, while a drag asks the window hints
 * to move the window. Near the right edge the overlay lets the mouse through to the controls
 * below, and a static search finds the editable field under a point.
 */
#include "Panel/Views/DraggableOverlay.h"

#include "support/FakeWindowHints.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A 400 px search bar: the field, a trailing button, the overlay over all.
class DraggableOverlayTest : public ::testing::Test {
protected:
    DraggableOverlayTest()
    {
        bar.resize(400, 40);
        field = new QLineEdit(&bar);
        field->setGeometry(10, 5, 260, 30);
        // The emoji takes two UTF-16 units, so the text has size 7 and a caret at 6 would split
        // the pair.
        field->setText(QStringLiteral("find ") + QString::fromUtf8("\xF0\x9F\x98\x80"));
        button = new QPushButton(&bar);
        button->setGeometry(280, 5, 120, 30);
        other = new QLineEdit(&bar);
        // An empty field that holds the focus at the start, so that focus on the search field can
        // only come from the overlay.
        other->setGeometry(0, 0, 0, 0);
        // Created last, the overlay is stacked above its siblings and gets the mouse first.
        overlay = new DraggableOverlay(hints, &bar);
        overlay->setGeometry(bar.rect());
        bar.show();
        bar.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&bar));
        other->setFocus();
    }

    void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void drag(QPoint to) { send(QEvent::MouseMove, to, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), overlay->mapTo(&bar, QPointF(at)), overlay->mapToGlobal(QPointF(at)),
            Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(overlay, &event);
    }

    // Declared before bar, so it is still alive when bar deletes the overlay that was given it.
    FakeWindowHints hints;
    QWidget bar;
    QLineEdit* field = nullptr;
    QLineEdit* other = nullptr;
    QPushButton* button = nullptr;
    DraggableOverlay* overlay = nullptr;
};

TEST_F(DraggableOverlayTest, AClickFocusesTheFieldWithTheCaretAfterTheLastCharacter)
{
    field->setCursorPosition(2);
    QLineEdit* placed = nullptr;
    overlay->setCaretPlacedHandler([&](QLineEdit* f) { placed = f; });
    press({100, 20});
    release({100, 20});
    EXPECT_TRUE(field->hasFocus());
    // The wait runs the event loop, so the caret may be placed a turn after the release.
    QTRY_COMPARE_WITH_TIMEOUT(placed, field, 1000);
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(hints.moveRequests, 0);
}

TEST_F(DraggableOverlayTest, ADragOfMoreThanThreePointsMovesTheWindowOnceAndNeverFocuses)
{
    press({100, 20});
    // Exactly 3 points from the press is still a click; the next move to (103, 21) is about 3.16
    // away and starts the drag.
    drag({103, 20});
    EXPECT_EQ(hints.moveRequests, 0);
    drag({103, 21});
    drag({150, 30});
    EXPECT_EQ(hints.moveRequests, 1);
    release({150, 30});
    // Lets any focus change queued by the release happen before the check.
    QApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(DraggableOverlayTest, TheTrailingControlsTakeTheirOwnClicks)
{
    struct Case {
        bool pinned;
        bool clear;
        int passThrough;
    };
    // The widths add up: 50 at the least, 30 more for the clear button and 36 more when pinned, so
    // 116 with both.
    for (const Case& c : {Case{false, false, 50}, Case{false, true, 80}, Case{true, false, 86}, Case{true, true, 116}}) {
        SCOPED_TRACE(testing::Message() << "pinned " << c.pinned << " clear " << c.clear);
        overlay->setIsPinned(c.pinned);
        overlay->setShowClearButton(c.clear);
        // Both points lie over the button, which starts at x 280. With a width of 50, x 349 must
        // still hit the overlay and x 351 the button.
        EXPECT_EQ(bar.childAt(400 - c.passThrough - 1, 20), overlay);
        EXPECT_EQ(bar.childAt(400 - c.passThrough + 1, 20), button);
    }
}

TEST(DraggableOverlayFieldSearch, FindsTheFrontMostEditableFieldUnderThePoint)
{
    QWidget root;
    root.resize(300, 100);
    auto* readOnly = new QLineEdit(&root);
    readOnly->setGeometry(0, 0, 300, 100);
    readOnly->setReadOnly(true);
    auto* box = new QWidget(&root);
    box->setGeometry(50, 10, 200, 80);
    auto* nested = new QLineEdit(box);
    nested->setGeometry(10, 10, 100, 30);
    nested->hide(); // hidden fields still count

    // In root coordinates the nested field covers x 60 to 159 and y 20 to 49. The read-only field
    // lies under all these points but is never an answer.
    EXPECT_EQ(DraggableOverlay::findEditableTextField(&root, {70, 30}), nested);
    EXPECT_EQ(DraggableOverlay::findEditableTextField(&root, {200, 80}), nullptr);
    EXPECT_EQ(DraggableOverlay::findEditableTextField(&root, {159, 20}), nested);
    EXPECT_EQ(DraggableOverlay::findEditableTextField(&root, {160, 20}), nullptr);
}

} // namespace
