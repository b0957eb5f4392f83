/*
 * Checks the rules for dragging a pin to a new place: the order that results, the times the pins
 * then get, the edge picked from a pointer position and the rectangle of the insertion bar. Pins
 * carry one-letter texts, so a whole order can be compared as a short string such as "BCAD". The
 * functions are called directly with plain values, so no widget or event loop takes part.
 */
#include "Model/ClipboardItem.h"
#include "Panel/Columns/PinReorder.h"

#include <gtest/gtest.h>

using namespace PinReorder;

namespace {

Pins makePins(int count)
{
    Pins pins;
    for (int i = 0; i < count; ++i) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(QString(QChar('A' + i)));
        pins.push_back(item);
    }
    return pins;
}

QString names(const Pins& pins)
{
    QString text;
    // The text is dereferenced without a check, so this suits pins whose text has been set, as
    // makePins does.
    for (const auto& pin : pins)
        text += *pin->textContent();
    return text;
}

} // namespace

TEST(PinReorder, MovesAPinBeforeOrAfterItsTarget)
{
    struct Case {
        int dragged, target;
        DropEdge edge;
        const char* expected;
    };
    // The pins start as ABCD. Dragging 0 to the trailing edge of 2 takes A out and puts it back
    // after C, giving BCAD. Top acts like leading and bottom like trailing.
    const Case cases[] = {
        {0, 2, DropEdge::leading, "BACD"}, {0, 2, DropEdge::trailing, "BCAD"}, {3, 1, DropEdge::leading, "ADBC"},
        {3, 1, DropEdge::trailing, "ABDC"}, {0, 2, DropEdge::top, "BACD"}, {0, 2, DropEdge::bottom, "BCAD"},
        {1, 0, DropEdge::trailing, "ABCD"}, // beside its neighbour on its own side
    };
    for (const Case& c : cases) {
        const Pins pins = makePins(4);
        SCOPED_TRACE(c.expected);
        const auto result = reordered(pins, pins[c.dragged], pins[c.target], c.edge);
        ASSERT_TRUE(result);
        EXPECT_EQ(names(*result), QString::fromLatin1(c.expected));
    }
}

TEST(PinReorder, NothingMovesOntoItselfOrWithAMissingPin)
{
    const Pins pins = makePins(3);
    EXPECT_FALSE(reordered(pins, pins[1], pins[1], DropEdge::top));
    // A newly created item is in no list, so an unknown dragged pin and an unknown target both
    // give an empty result.
    EXPECT_FALSE(reordered(pins, ClipboardItem::create(ClipboardItemType::text), pins[1], DropEdge::top));
    EXPECT_FALSE(reordered(pins, pins[0], ClipboardItem::create(ClipboardItemType::text), DropEdge::top));
}

TEST(PinReorder, NewPinTimesStartNowOneSecondApart)
{
    const Pins pins = makePins(3);
    const QDateTime now(QDate(2026, 5, 1), QTime(10, 0, 0));
    // The times are written into the items behind the pointers, so even a const list of pins is
    // changed.
    assignPinTimes(pins, now);
    EXPECT_EQ(pins[0]->pinnedTimestamp(), now);
    EXPECT_EQ(pins[1]->pinnedTimestamp(), now.addSecs(1));
    EXPECT_EQ(pins[2]->pinnedTimestamp(), now.addSecs(2));
}

TEST(PinReorder, EdgesSplitRowsByHeightAndTilesByWidth)
{
    const QSizeF size(100, 40);
    // A row ignores x and splits its height of 40 at 20. A tile ignores y and splits its width of
    // 100 at 50.
    EXPECT_EQ(edgeAt({10, 19}, size, false), DropEdge::top);
    EXPECT_EQ(edgeAt({10, 20}, size, false), DropEdge::bottom) << "the middle line goes after";
    EXPECT_EQ(edgeAt({49, 5}, size, true), DropEdge::leading);
    EXPECT_EQ(edgeAt({50, 5}, size, true), DropEdge::trailing);
}

TEST(PinReorder, TheInsertionBarStaysInsideTheCanvas)
{
    const QSizeF canvas(200, 100);
    struct Case {
        QRectF target;
        DropEdge edge;
        bool grid, singleChar;
        QRectF bar;
    };
    // The bar is 2 thick and centred on the chosen edge, then pushed back inside the canvas. The
    // single character ends at x 76, so its bar starts at 75; the right-hand tile ends at 200,
    // where 199 would stick out, so it starts at 198. Rows inset the bar by 6 at both ends, and
    // tiles use half their height.
    const Case cases[] = {
        {{0, 0, 50, 40}, DropEdge::leading, true, false, {0, 10, 2, 20}}, // tile at the left edge
        {{150, 0, 50, 40}, DropEdge::trailing, true, false, {198, 10, 2, 20}}, // tile at the right edge
        {{50, 0, 26, 26}, DropEdge::trailing, false, true, {75, 2, 2, 22}}, // single character
        {{0, 60, 200, 40}, DropEdge::bottom, false, false, {6, 98, 188, 2}}, // last row
        {{0, 0, 200, 40}, DropEdge::top, false, false, {6, 0, 188, 2}}, // first row
        {{0, 20, 200, 40}, DropEdge::trailing, false, false, {6, 59, 188, 2}}, // a row from the background
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x() << "," << c.target.y());
        EXPECT_EQ(insertionBar(c.target, c.edge, c.grid, c.singleChar, canvas), c.bar);
    }
}
