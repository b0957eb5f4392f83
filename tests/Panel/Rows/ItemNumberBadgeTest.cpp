/*
 * Tests the number badges that rows, tiles and single-character buttons show while Ctrl is held. A
 * badge fades with the key as the frame clock runs, and a suppression by its host hides it
 * whatever the fade says. The first tests put badges on bare widgets, with the key state and the
 * frames of this fixture. The later ones go through the real hosts, which take theirs from
 * rowServices(), and check where a badge sits and how it is blanked and used again. The last test
 * checks sizes against the application font.
 */
#include "RowFixture.h"

#include "Panel/Rows/GridItemCell.h"
#include "Panel/Rows/SingleCharButton.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/ItemNumberBadge.h"
#include "Panel/State/NumberShortcutBadges.h"
#include "support/FakeFrameClock.h"
#include "support/PaintCounter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <functional>

using namespace std::chrono_literals;

namespace {

// A plain parent that counts the presses it receives.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

class ItemNumberBadgeTest : public RowFixture {
protected:
    // Each test gets a new fixture, so Ctrl starts up and no fade is under way.
    NumberShortcutBadges badges;
    FakeFrameClock frames;
};

TEST_F(ItemNumberBadgeTest, TheBadgeFadesWithCtrlAndKeepsItsSizeWhileHidden)
{
    QWidget parent;
    parent.resize(200, 40);
    // The first argument is the distance from the right edge. With an empty second one the chip is
    // centred vertically instead of being set at a distance from the top.
    ItemNumberBadge badge(badges, frames, 3, ItemNumberBadge::Style::chip, ItemNumberBadge::trailingChip(12, {}), &parent);
    EXPECT_EQ(badge.displayedOpacity(), 0) << "Ctrl is up";
    EXPECT_GE(badge.badgeRect().width(), 15) << "a hidden badge keeps its size";

    badges.setIsCommandHeld(true);
    frames.run(50ms);
    EXPECT_GT(badge.displayedOpacity(), 0);
    EXPECT_LT(badge.displayedOpacity(), 1) << "half way through the fade";
    // 150 ms in all, long enough for the fade to end.
    frames.run(100ms);
    EXPECT_EQ(badge.displayedOpacity(), 1);
    EXPECT_FALSE(frames.isTicking()) << "a finished fade stops listening to frames";

    badges.setIsCommandHeld(false);
    // The opacity moves only with the frames, and none has run since the release.
    EXPECT_EQ(badge.displayedOpacity(), 1) << "the release fades too";
    frames.run(130ms);
    EXPECT_EQ(badge.displayedOpacity(), 0);
}

TEST_F(ItemNumberBadgeTest, SuppressionHidesAndShowsAtOnceEvenDuringAFade)
{
    QWidget parent;
    parent.resize(200, 40);
    ItemNumberBadge badge(badges, frames, 1, ItemNumberBadge::Style::chip, ItemNumberBadge::trailingChip(12, {}), &parent);
    badges.setIsCommandHeld(true);
    frames.run(50ms);
    // keyOpacity is the fade of the key alone, while displayedOpacity is what remains of it after
    // a suppression.
    const qreal midFade = badge.keyOpacity();

    badge.setSuppressed(true);
    EXPECT_EQ(badge.displayedOpacity(), 0);
    EXPECT_EQ(badge.keyOpacity(), midFade);
    // The fade goes on to its end beneath the suppression. That is why the badge is back at 1
    // below and not at the value it was hidden at.
    frames.run(200ms);
    EXPECT_EQ(badge.displayedOpacity(), 0) << "the Ctrl fade does not lift a suppression";
    badge.setSuppressed(false);
    EXPECT_EQ(badge.displayedOpacity(), 1) << "back at once, no fade";
}

TEST_F(ItemNumberBadgeTest, ChipsHaveAMinimumSizeAndCellsFillTheirTile)
{
    QWidget parent;
    parent.resize(300, 40);
    ItemNumberBadge seven(badges, frames, 7, ItemNumberBadge::Style::chip, ItemNumberBadge::trailingChip(20, 6), &parent);
    ItemNumberBadge twelve(badges, frames, 12, ItemNumberBadge::Style::chip, ItemNumberBadge::trailingChip(20, 6), &parent);
    ItemNumberBadge wide(
        badges, frames, 123456, ItemNumberBadge::Style::chip, ItemNumberBadge::trailingChip(20, 6), &parent);
    // A single digit is narrower than the smallest chip, so it gets exactly that size.
    EXPECT_EQ(seven.badgeSize(), QSizeF(15, 14));
    EXPECT_GE(twelve.badgeSize().width(), 15);
    EXPECT_GT(wide.badgeSize().width(), 15) << "a long number widens the chip";
    // The right edge lies 20 from the parent's, so the chip starts at 300 - 20 - 15 = 265, with
    // its top at 6.
    EXPECT_EQ(seven.badgeRect(), QRectF(300 - 20 - 15, 6, 15, 14));
    badges.setIsCommandHeld(true);
    frames.run(200ms);
    // One more point on each side than the chip itself: 264 and 5 for the corner, 17 by 16 for the
    // size.
    EXPECT_EQ(seven.geometry(), QRect(300 - 20 - 15 - 1, 5, 17, 16)) << "shown, with room for the halo";

    QWidget tile;
    tile.resize(26, 26);
    ItemNumberBadge cell(badges, frames, 4, ItemNumberBadge::Style::cell, ItemNumberBadge::filling(), &tile);
    EXPECT_EQ(cell.badgeRect(), QRectF(0, 0, 26, 26));
    // Qt holds back the resize event of a widget that is not shown, so the new rectangle cannot
    // depend on one arriving.
    tile.resize(30, 30);
    EXPECT_EQ(cell.badgeRect(), QRectF(0, 0, 30, 30)) << "follows the tile's size";
}

TEST_F(ItemNumberBadgeTest, ABadgeThatShowsNothingTakesNoPartInPaintingItsParent)
{
    QWidget parent;
    parent.resize(200, 40);
    auto* badge =
        new ItemNumberBadge(badges, frames, 5, ItemNumberBadge::Style::chip, ItemNumberBadge::trailingChip(12, {}), &parent);
    PaintCounter badgePaints;
    badge->installEventFilter(&badgePaints);
    // The chip of 15 by 14 starts at 200 - 12 - 15 = 173 and, centred in a height of 40, at 13.
    // The halo moves the corner to 172 and 12.
    const QRect shown(200 - 12 - 15 - 1, 12, 17, 16);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool painted;
    };
    // The steps build on each other: each starts from the key and suppression state the one before
    // has left.
    for (const Step& step : std::vector<Step>{
             {"Ctrl up", [] {}, false},
             {"Ctrl held",
                 [&] {
                     badges.setIsCommandHeld(true);
                     frames.run(50ms);
                 },
                 true},
             {"suppressed", [&] { badge->setSuppressed(true); }, false},
             {"no longer suppressed", [&] { badge->setSuppressed(false); }, true},
             {"Ctrl up again",
                 [&] {
                     badges.setIsCommandHeld(false);
                     // Long enough for the fade to end, since a badge that is still fading would
                     // be painted.
                     frames.run(200ms);
                 },
                 false},
         }) {
        step.act();
        // Reset after the step, so that only the paints of the grab below are counted.
        badgePaints.count = 0;
        parent.grab();
        EXPECT_EQ(badgePaints.count > 0, step.painted) << step.what;
        // An empty geometry is what keeps a hidden badge out of the parent's painting: Qt does not
        // paint a child that has no area.
        EXPECT_EQ(badge->geometry().isEmpty(), !step.painted) << step.what;
        if (step.painted) {
            EXPECT_EQ(badge->geometry(), shown) << step.what;
        }
    }
}

TEST_F(ItemNumberBadgeTest, AClickOnAVisibleBadgeReachesTheViewBeneath)
{
    badges.setIsCommandHeld(true);
    frames.run(200ms);
    PressCounter parent;
    parent.resize(200, 40);
    auto* badge =
        new ItemNumberBadge(badges, frames, 5, ItemNumberBadge::Style::chip, ItemNumberBadge::trailingChip(12, {}), &parent);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The key went down before this badge was made, so it starts fully shown and needs no frames
    // to get there.
    ASSERT_EQ(badge->displayedOpacity(), 1);

    // Through the window, so the widget under the pointer is looked up.
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, badge->geometry().center());
    // The parent counts a press only if the badge let it through. The parent is the window itself,
    // so the badge's geometry already is in window coordinates.
    EXPECT_EQ(parent.presses, 1);
}

TEST_F(ItemNumberBadgeTest, RowsPlaceAndSuppressTheirBadge)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("badge"));
    // The pin state is given through the options, so one item serves all the cases.
    const auto makeRow = [&](bool pinned, bool compact) {
        ClipboardItemRow::Options options;
        options.numberBadge = 2;
        options.effectiveIsPinned = pinned;
        options.compact = compact;
        auto row = std::make_unique<ClipboardItemRow>(rowServices(), item, options, ClipboardItemRow::Actions{});
        row->resize(320, row->heightForWidth(320));
        return row;
    };
    struct Case {
        bool pinned;
        bool compact;
        qreal trailing;
    };
    // Compact matters only for a row that is not pinned. In a width of 320 the right edges lie at
    // 308 and 314, and at 300 for both pinned rows.
    for (const Case c : {Case{false, false, 12}, Case{false, true, 6}, Case{true, false, 20}, Case{true, true, 20}}) {
        const auto row = makeRow(c.pinned, c.compact);
        ASSERT_NE(row->numberBadge(), nullptr);
        const QRectF rect = row->numberBadge()->badgeRect();
        EXPECT_EQ(rect.right(), 320 - c.trailing) << c.pinned << c.compact;
        EXPECT_EQ(rect.center().y(), row->height() / 2.0) << "centred vertically";
    }

    const auto row = makeRow(false, false);
    struct Flags {
        bool selected, navigating, open, swiping, suppressed;
    };
    // A highlight suppresses the badge unless the keys moved it there. An open swipe and a swipe
    // under way suppress it too.
    for (const Flags f : {Flags{false, false, false, false, false}, Flags{true, false, false, false, true},
             Flags{true, true, false, false, false}, Flags{false, false, true, false, true},
             Flags{false, false, false, true, true}}) {
        row->setSelectionFlags(f.selected, f.navigating);
        // One row goes through all the cases, so both setters are called each time and no flag
        // stays on from the case before.
        row->setSwipeFlags(f.open, f.swiping);
        EXPECT_EQ(row->numberBadge()->isSuppressed(), f.suppressed) << f.selected << f.navigating << f.open << f.swiping;
    }

    ClipboardItemRow::Options plain;
    EXPECT_EQ(ClipboardItemRow(rowServices(), item, plain, {}).numberBadge(), nullptr) << "no number, no badge";
}

TEST_F(ItemNumberBadgeTest, TilesAndSingleCharactersCarryTheirBadge)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("x"));
    for (const bool pinned : {false, true}) {
        GridItemCell cell(rowServices(), item, pinned, {});
        cell.resize(80, cell.heightForWidth(80));
        cell.setNumberBadge(4);
        ASSERT_NE(cell.numberBadge(), nullptr);
        const QRectF rect = cell.numberBadge()->badgeRect();
        EXPECT_EQ(rect.top(), 6);
        // In a tile 80 wide the badge ends at 60 when pinned and at 74 when not.
        EXPECT_EQ(rect.right(), 80 - (pinned ? 20 : 6));
        cell.setNumberBadge(std::nullopt);
        EXPECT_EQ(cell.numberBadge(), nullptr);
    }

    SingleCharButton button(rowServices(), item, {});
    button.resize(button.sizeHint());
    button.setNumberBadge(1);
    ASSERT_NE(button.numberBadge(), nullptr);
    // The button uses the style that fills the whole view, not the chip in a corner.
    EXPECT_EQ(button.numberBadge()->style(), ItemNumberBadge::Style::cell);
    EXPECT_EQ(button.numberBadge()->badgeRect(), QRectF(QPointF(0, 0), QSizeF(button.size())));
    EXPECT_FALSE(button.numberBadge()->isSuppressed());
}

TEST_F(ItemNumberBadgeTest, AViewThatLosesItsNumberShowsNoBadgeUntilItTakesOneAgain)
{
    // With Ctrl held, so that a badge that shows is painted at once.
    rowServices().badges->setIsCommandHeld(true);
    auto item = insert(ClipboardItemType::text, QStringLiteral("numbered"));
    const auto picture = [](QWidget& view) { return view.grab().toImage(); };
    const auto rowAt = [&](std::optional<int> number) {
        ClipboardItemRow::Options options;
        // A row without a number gets index 11, past the nine numbered places. A number is one
        // more than its index, so 2 goes with index 1.
        options.itemIndex = number ? *number - 1 : 11;
        options.numberBadge = number;
        auto row = std::make_unique<ClipboardItemRow>(rowServices(), item, options, ClipboardItemRow::Actions{});
        row->resize(320, row->heightForWidth(320));
        return row;
    };
    const auto row = rowAt(2);
    // The temporary row lives to the end of the statement, long enough to be painted.
    const QImage unnumbered = picture(*rowAt(std::nullopt));
    const QImage third = picture(*rowAt(3));
    // If the two pictures were alike, the comparisons below would pass whatever the row painted.
    ASSERT_NE(unnumbered, third);

    row->setItemIndex(11, std::nullopt);
    EXPECT_EQ(row->numberBadge(), nullptr);
    EXPECT_EQ(picture(*row), unnumbered) << "a blank badge paints nothing";
    row->setItemIndex(2, 3);
    ASSERT_NE(row->numberBadge(), nullptr);
    EXPECT_EQ(row->numberBadge()->number(), 3);
    EXPECT_EQ(picture(*row), third);
    // The badge is blanked and filled again rather than replaced, so changing numbers must not
    // pile up children.
    EXPECT_EQ(row->findChildren<ItemNumberBadge*>().size(), 1) << "the row keeps one badge";

    // A row past the ninth place of a column of badges has its blank badge
    // before it is shown; taking a place among the nine fills it in.
    ClipboardItemRow::Options tenth;
    // Index 9 is the tenth place, the first without a number.
    tenth.itemIndex = 9;
    tenth.columnShowsNumberBadges = true;
    ClipboardItemRow waiting(rowServices(), item, tenth, {});
    // The same size as the first row, so that the pictures can be compared pixel by pixel.
    waiting.resize(row->size());
    const QList<ItemNumberBadge*> ready = waiting.findChildren<ItemNumberBadge*>();
    ASSERT_EQ(ready.size(), 1);
    // numberBadge() reports only a badge that has a number, which is why the blank one is looked
    // up among the children.
    EXPECT_EQ(waiting.numberBadge(), nullptr);
    waiting.show();
    EXPECT_EQ(picture(waiting), unnumbered);
    waiting.setItemIndex(2, 3);
    // The very badge that was there before the row was shown, not a new one.
    EXPECT_EQ(waiting.numberBadge(), ready.front());
    EXPECT_EQ(picture(waiting), third);

    const auto tileWith = [&](std::optional<int> number, bool pinned) {
        auto cell = std::make_unique<GridItemCell>(rowServices(), item, pinned, GridItemCell::Actions{});
        cell->resize(80, cell->heightForWidth(80));
        cell->setNumberBadge(number);
        return cell;
    };
    const auto tile = tileWith(4, true);
    tile->setNumberBadge(std::nullopt);
    EXPECT_EQ(tile->numberBadge(), nullptr);
    // Compared with a tile that has never had a number, so anything left of the 4 would show.
    EXPECT_EQ(picture(*tile), picture(*tileWith(std::nullopt, true)));
    // Rebound to an item that is not pinned, its badge moves to where the
    // badge of an unpinned tile sits.
    tile->rebind(item, false, {});
    // The number is set after the rebind, when the tile already counts as unpinned. The expected
    // place is taken from a tile that was unpinned from the start.
    tile->setNumberBadge(4);
    ASSERT_NE(tile->numberBadge(), nullptr);
    EXPECT_EQ(tile->numberBadge()->geometry(), tileWith(4, false)->numberBadge()->geometry());
    EXPECT_EQ(tile->findChildren<ItemNumberBadge*>().size(), 1);
}

TEST_F(ItemNumberBadgeTest, BadgesMeasureTheirNumberInTheApplicationFontOfTheirTime)
{
    // Sizes are kept for all badges, per number and font.
    const QFont before = QApplication::font();
    // Measures the digits anew at each call, as a reference that no stored size can affect.
    const auto advance = [] {
        return QFontMetricsF(ItemNumberBadge::digitFont(ItemNumberBadge::Style::cell))
            .horizontalAdvance(QStringLiteral("123456"));
    };
    // Makes a new badge each time, so a size that is carried over can only come from what the
    // badges share. The cell style adds nothing around the digits, hence its width equals their
    // advance.
    const auto measured = [this] {
        QWidget parent;
        return ItemNumberBadge(badges, frames, 123456, ItemNumberBadge::Style::cell, ItemNumberBadge::filling(), &parent)
            .badgeSize()
            .width();
    };
    const qreal first = advance();
    EXPECT_EQ(measured(), first);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    // With equal widths a size stored for the old font would pass the next check unnoticed.
    ASSERT_NE(advance(), first) << "the two fonts' digits differ in width";
    EXPECT_EQ(measured(), advance()) << "measured in the new font";
    // The font belongs to the whole application, so it must be put back for the tests that follow.
    // Here it also shows that measuring in the second font has not replaced the first size.
    QApplication::setFont(before);
    EXPECT_EQ(measured(), first) << "and in the old one again";
}
