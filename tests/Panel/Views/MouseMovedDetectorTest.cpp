/*
 * Sends mouse events to the native window of a small widget tree and checks what the detector
 * passes on: the hovered item goes to the selection state, the held modifiers to a handler. The
 * fixture lays three rows with hover markers into an area below the window's top strip. A point is
 * matched to a row through the marker store that the rows and the detector share.
 */
#include "Panel/Views/MouseMovedDetector.h"

#include "Panel/Columns/HoverMarkerView.h"
#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "Panel/State/Selection/PanelSelectionState.h"

#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

class MouseMovedDetectorTest : public ::testing::Test {
protected:
    MouseMovedDetectorTest()
    {
        clock.advance(std::chrono::seconds(10));
        window.resize(400, 300);
        area = new QWidget(&window);
        // The area starts at y = 50 and its rows are 40 high, so a move to y = 50 + 45 lies at 45
        // in the area, inside row 1 (40 to 79), and 50 + 85 lies inside row 2.
        area->setGeometry(0, 50, 400, 250);
        for (int i = 0; i < 3; ++i) {
            ids.push_back(QUuid::createUuid());
            auto* row = new QWidget(area);
            row->setGeometry(0, i * 40, 160, 40);
            new HoverMarkerView(store, 0, i, ids.back(), false, row);
        }
        detector = new MouseMovedDetector(clock, area, &selection, &store, &window);
        detector->setModifiersHandler([this](Qt::KeyboardModifiers modifiers) { lastModifiers = modifiers; });
        window.show();
    }

    void move(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(QEvent::MouseMove, point, point, window.mapToGlobal(point), Qt::NoButton, Qt::NoButton, modifiers);
        // The event goes to the QWindow, not to the widget. That handle is null until the window
        // has been shown, which is why the constructor ends with show().
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    }

    FakeClock clock;
    QWidget window;
    QWidget* area = nullptr;
    HoverMarkerStore store;
    PanelSelectionState selection;
    MouseMovedDetector* detector = nullptr;
    std::vector<QUuid> ids;
    // Empty means the handler was not called, which differs from a call with no modifier held.
    std::optional<Qt::KeyboardModifiers> lastModifiers;
};

TEST_F(MouseMovedDetectorTest, MovesOverTheAreaSelectAndLeavingClears)
{
    ASSERT_NE(window.windowHandle(), nullptr);
    move({20, 50 + 45}, Qt::ControlModifier);
    EXPECT_EQ(selection.hoveredItemID(), ids[1]);
    EXPECT_EQ(lastModifiers, Qt::ControlModifier);

    // Above the area (the search bar): the pointer left the columns.
    lastModifiers.reset();
    move({20, 10});
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);
    EXPECT_FALSE(lastModifiers);

    move({20, 50 + 85});
    EXPECT_EQ(selection.hoveredItemID(), ids[2]);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.windowHandle(), &leave);
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);
}

TEST_F(MouseMovedDetectorTest, TheBadgesFollowCtrlEvenWhileHoverIsSuppressed)
{
    selection.setSuppressHoverSelection(true);
    move({20, 60}, Qt::ControlModifier);
    EXPECT_EQ(lastModifiers, Qt::ControlModifier);
    EXPECT_EQ(selection.selectedItemIndex(), std::nullopt);
}

} // namespace
