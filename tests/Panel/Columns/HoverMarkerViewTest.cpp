#include "Panel/Columns/HoverMarkerView.h"

#include "Panel/State/Pointer/HoverMarkerStore.h"
#include "support/PaintCounter.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A window with one scrolling column of 25 rows of 40 px, 200 px of it visible.
class HoverMarkerViewTest : public ::testing::Test {
protected:
    HoverMarkerViewTest()
    {
        window.resize(400, 260);
        scroll = new QScrollArea(&window);
        scroll->setGeometry(20, 30, 180, 200);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* column = new QWidget;
        column->resize(180, 25 * rowHeight);
        for (int i = 0; i < 25; ++i) {
            ids.push_back(QUuid::createUuid());
            auto* row = new QWidget(column);
            row->setGeometry(0, i * rowHeight, 180, rowHeight);
            rows.push_back(row);
            new HoverMarkerView(store, 0, i, ids.back(), false, row);
        }
        scroll->setWidget(column);
        window.show();
    }

    static constexpr int rowHeight = 40;
    QWidget window;
    QScrollArea* scroll = nullptr;
    HoverMarkerStore store;
    std::vector<QUuid> ids;
    std::vector<QWidget*> rows;
};

TEST_F(HoverMarkerViewTest, HitTestsAndFramesUseTheLiveWidgetGeometry)
{
    // Row 1 spans window y 70..110 (scroll area at y 30).
    const auto hit = store.hitTest(QPointF(30, 75));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->itemIndex, 1);
    EXPECT_EQ(store.itemFrameInWindow(ids[1]), QRectF(20, 70, 180, 40));
    EXPECT_EQ(store.itemRectOnScreen(0, ids[1]), QRectF(window.mapToGlobal(QPoint(20, 70)), QSizeF(180, 40)));
    EXPECT_EQ(store.hostWindow(), &window);

    scroll->verticalScrollBar()->setValue(100);
    EXPECT_EQ(store.hitTest(QPointF(30, 75))->itemIndex, 3);
}

TEST_F(HoverMarkerViewTest, RevealScrollsARowIntoTheVisiblePart)
{
    EXPECT_TRUE(store.visibilityOfItem(0, 4));
    EXPECT_FALSE(store.visibilityOfItem(0, 5));
    const auto range = store.visibleItemRange(0);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first.itemIndex, 0);
    EXPECT_EQ(range->second.itemIndex, 4);

    EXPECT_TRUE(store.revealItem(0, 12, false));
    EXPECT_TRUE(store.visibilityOfItem(0, 12));
    // The least scroll: the row ends at the bottom edge.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 13 * rowHeight - 200);
    EXPECT_EQ(store.visibleItemRange(0)->second.itemIndex, 12);

    EXPECT_TRUE(store.revealItem(0, 2, false));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 2 * rowHeight);
}

TEST_F(HoverMarkerViewTest, HiddenAndDetachedMarkers)
{
    // A hidden row still answers when nothing else is under the point.
    rows[1]->hide();
    EXPECT_EQ(store.hitTest(QPointF(30, 75))->itemIndex, 1);
    auto* over = new QWidget(rows[0]->parentWidget());
    new HoverMarkerView(store, 0, 40, QUuid::createUuid(), false, over);
    over->setGeometry(0, 0, 180, 120);
    over->show();
    EXPECT_EQ(store.hitTest(QPointF(30, 75))->itemIndex, 40);

    HoverMarkerView detached(store, 1, 0, QUuid::createUuid(), false);
    detached.resize(100, 40);
    EXPECT_FALSE(store.revealItem(1, 0, false));
    EXPECT_FALSE(store.visibleItemRange(1));

    // A marker covers its row also after the row is resized or re-parented.
    rows[5]->resize(180, 10);
    EXPECT_EQ(store.itemFrameInWindow(ids[5]), QRectF(20, 30 + 5 * rowHeight, 180, 10));
    auto* marker = rows[6]->findChild<HoverMarkerView*>();
    marker->setParent(over);
    marker->show();
    EXPECT_EQ(store.itemFrameInWindow(ids[6]), QRectF(20, 30, 180, 120));
    rows[6]->resize(180, 5); // the old row no longer moves it
    over->resize(180, 30);
    EXPECT_EQ(store.itemFrameInWindow(ids[6]), QRectF(20, 30, 180, 30));

    // A deleted row leaves the registry at the next hit test.
    const std::size_t before = store.entryCount();
    delete rows[3];
    store.hitTest(QPointF(0, 0));
    EXPECT_EQ(store.entryCount(), before - 1);
}

TEST_F(HoverMarkerViewTest, AMarkerTakesNoPartInPaintingItsRow)
{
    auto* marker = rows[1]->findChild<HoverMarkerView*>();
    PaintCounter markerPaints;
    PaintCounter rowPaints;
    marker->installEventFilter(&markerPaints);
    rows[1]->installEventFilter(&rowPaints);
    rows[1]->grab();
    rows[1]->move(0, 2 * rowHeight + 5);
    window.grab();
    ASSERT_GT(rowPaints.count, 0);
    EXPECT_EQ(markerPaints.count, 0);
    EXPECT_EQ(store.itemFrameInWindow(ids[1]), QRectF(20, 30 + 2 * rowHeight + 5, 180, rowHeight))
        << "it still answers for the whole row";
}

} // namespace

TEST_F(HoverMarkerViewTest, AReleasedMarkerStandsForNothingUntilItsRowTakesAnItemAgain)
{
    auto* marker = rows[1]->findChild<HoverMarkerView*>();
    marker->release();
    EXPECT_FALSE(store.hitTest(QPointF(30, 75))) << "no item under its row";
    EXPECT_FALSE(store.itemFrameInWindow(ids[1]));
    EXPECT_FALSE(store.visibilityOfItem(0, 1));

    // Taken again, it is the newest marker, as a new one would be: it wins
    // over one registered while it was released, at the same place.
    auto* under = new QWidget(rows[0]->parentWidget());
    under->setGeometry(rows[1]->geometry());
    new HoverMarkerView(store, 0, 50, QUuid::createUuid(), false, under);
    under->show();
    under->stackUnder(rows[1]);
    ASSERT_EQ(store.hitTest(QPointF(30, 75))->itemIndex, 50);
    const QUuid now = QUuid::createUuid();
    marker->setItem(0, 7, now, false);
    const auto hit = store.hitTest(QPointF(30, 75));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->itemID, now);
    EXPECT_EQ(store.itemFrameInWindow(now), QRectF(20, 70, 180, 40));
}
