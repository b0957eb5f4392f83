/*
 * Checks the small tiles and the single-character button of the panel: their captions and
 * pictures, the glyphs that come with a hover, the delayed preview, the corner fade and what a
 * screen reader is told. Items are made directly, without a store, and PanelRowState supplies the
 * services. Most tests drive a tile through a PanelSelectionState that it watches under a pair of
 * numbers, since hover and keys reach it that way. Delays and fades run on fake clocks, so time
 * passes only where a test advances it.
 */
#include "Model/ClipboardItem.h"
#include "Panel/Rows/GridItemCell.h"
#include "Panel/Rows/SingleCharButton.h"
#include "Panel/Rows/InstalledPreviewWindow.h"
#include "Panel/Rows/PanelRowState.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/State/NumberShortcutBadges.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"
#include "support/FakeFrameClock.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QEnterEvent>
#include <QTest>
#include <QThreadPool>

using namespace std::chrono_literals;

namespace {

// Gives the item the same string as preview and as full text, so it does not matter which of the
// two a caption or a preview is taken from.
std::shared_ptr<ClipboardItem> makeItem(ClipboardItemType type, const QString& preview)
{
    auto item = ClipboardItem::create(type);
    item->setPreviewText(preview);
    item->setTextContent(preview);
    return item;
}

} // namespace

TEST(GridItemCell, PicturesAndCaptionsFollowTheKind)
{
    // The row state is declared before the cells that use its services, so it is destroyed after
    // them. The other tests keep this order too.
    PanelRowState rows;
    auto colour = makeItem(ClipboardItemType::color, QStringLiteral("#FF5733"));
    colour->setColorHex(QStringLiteral("#FF5733"));
    auto text = makeItem(ClipboardItemType::text, QStringLiteral("Some text"));
    auto link = makeItem(ClipboardItemType::link, QStringLiteral("https://example.com"));
    auto file = makeItem(ClipboardItemType::file, QStringLiteral("hosts"));
    file->setFileURLString(QStringLiteral("file:///etc/hosts"));
    auto files = makeItem(ClipboardItemType::file, QStringLiteral("a"));
    files->setFileURLString(QStringLiteral("file:///nonexistent/a"));
    files->setAdditionalFileURLStringsJoined(QStringLiteral("file:///nonexistent/b"));
    auto untitled = ClipboardItem::create(ClipboardItemType::text);

    struct Case {
        const char* name;
        std::shared_ptr<ClipboardItem> item;
        bool picture;
        QString caption;
    };
    const Case cases[] = {
        {"colour", colour, true, QStringLiteral("#FF5733")},
        {"text", text, false, QStringLiteral("Some text")},
        {"link", link, false, QStringLiteral("example.com")},
        {"file", file, true, QStringLiteral("hosts")},
        {"files none left", files, true, QStringLiteral("0 Items")},
        {"no title", untitled, false, QStringLiteral("Unknown")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridItemCell cell(rows.services, c.item, false, {});
        EXPECT_EQ(cell.hasPicture(), c.picture);
        EXPECT_EQ(cell.caption(), c.caption);
        const int expected = c.picture ? GridItemCell::pictureSide + 4 : 0;
        // A text tile has no picture, so its height at the same width serves as the base. A tile
        // with a picture must be taller by pictureSide + 4, that is 40 + 4 = 44, and one without
        // by 0.
        GridItemCell plain(rows.services, text, false, {});
        EXPECT_EQ(cell.heightForWidth(60) - plain.heightForWidth(60), expected) << "the picture takes 40 and 4 of spacing";
    }
    // The file tiles asked for thumbnails; let those decodings end before the test does.
    QThreadPool::globalInstance()->waitForDone();
    // Waiting for the pool ends the work itself; results that were posted back to this thread
    // still need a turn of the event loop.
    QCoreApplication::processEvents();
}

TEST(GridItemCell, TheDeleteButtonShowsOnlyOnAHoveredUnpinnedTile)
{
    PanelRowState rows;
    PanelSelectionState selection;
    auto item = makeItem(ClipboardItemType::color, QStringLiteral("#000000"));
    int selected = 0;
    int deleted = 0;
    GridItemCell cell(rows.services, item, false, {[&] { ++selected; }, [&] { ++deleted; }, {}, {}});
    // The tile answers to the pair 3, 0, and the selection calls below use the same pair. The size
    // is set next because the button's rect and the click points are taken from the tile's
    // geometry.
    cell.watchSelection(&selection, 3, 0);
    cell.resize(70, cell.heightForWidth(70));
    EXPECT_TRUE(cell.deleteButtonRect().isEmpty());

    selection.selectByKeyboard(3, 0);
    EXPECT_TRUE(cell.isHighlighted());
    EXPECT_TRUE(cell.deleteButtonRect().isEmpty()) << "the keys highlight without hover glyphs";

    selection.selectByHover(3, 0, item->id());
    // An empty rect would send the first click to a meaningless point, so the test stops here if
    // the button is missing.
    ASSERT_FALSE(cell.deleteButtonRect().isEmpty());
    QTest::mouseClick(&cell, Qt::LeftButton, {}, cell.deleteButtonRect().center());
    // The second click lands near the bottom left, away from the button. Each counter ending at 1
    // shows that neither click set off both actions.
    QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(10, cell.height() - 10));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(selected, 1);

    // Pinned is a constructor argument here; the item itself is not marked. The selection still
    // holds the hover from above, so this tile is hovered from the moment it starts watching.
    GridItemCell pinned(rows.services, item, true, {});
    pinned.watchSelection(&selection, 3, 0);
    EXPECT_TRUE(pinned.deleteButtonRect().isEmpty()) << "a pin is deleted through its menu";
}

TEST(SingleCharButton, HoverAndKeysHighlightItAlike)
{
    PanelRowState rows;
    PanelSelectionState selection;
    auto item = makeItem(ClipboardItemType::text, QStringLiteral("★"));
    int chosen = 0;
    SingleCharButton button(rows.services, item, {[&] { ++chosen; }, {}, {}});
    button.watchSelection(&selection, 1, 2);
    button.resize(40, 26);
    EXPECT_FALSE(button.isSelected());
    selection.selectByHover(1, 2, item->id());
    EXPECT_TRUE(button.isSelected());
    // The highlight stays when the keys take over the same place from the pointer, and goes when
    // they move on to 3.
    selection.selectByKeyboard(1, 2);
    EXPECT_TRUE(button.isSelected());
    selection.selectByKeyboard(1, 3);
    EXPECT_FALSE(button.isSelected());
    // The button is not highlighted at this point, so choosing by click does not depend on being
    // selected first.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(chosen, 1);
}

TEST(GridItemCell, RestingThePointerOpensThePreviewAndTheKeysStopIt)
{
    FakeClock clock;
    PanelRowState rows;
    PanelSelectionState selection;
    auto item = makeItem(ClipboardItemType::text, QStringLiteral("A text to preview"));
    QWidget window;
    window.resize(200, 200);
    // The window is the parent and deletes the tile. It is declared after the rows and the
    // selection, so the tile is gone before the objects it refers to are.
    auto* cell = new GridItemCell(rows.services, item, false, {}, &window);
    cell->watchSelection(&selection, 0, 0);
    cell->setGeometry(10, 10, 70, cell->heightForWidth(70));
    window.show();
    InstalledPreviewWindow installed;
    PreviewPanelManager& previews = installed.manager;
    const ExpectLog offscreen(QStringLiteral("This plugin does not support"));

    selection.selectByHover(0, 0, item->id());
    // No preview at 1000 ms and a preview at 1000 + 600 = 1600 ms places the delay between the
    // two.
    clock.advance(std::chrono::milliseconds(1000));
    EXPECT_NE(previews.currentItemId(), item->id()) << "not before the delay";
    clock.advance(std::chrono::milliseconds(600));
    EXPECT_EQ(previews.currentItemId(), item->id());

    // Takes the first preview away, so that the item's id at the end could only come from a second
    // opening. The key selection that follows ends the old hover and makes the next one a fresh
    // start.
    previews.hide(false);
    selection.selectByKeyboard(0, 0);
    selection.selectByHover(0, 0, item->id());
    selection.selectByKeyboard(0, 0); // the keys take the highlight before the delay ends
    // 2000 ms is well past the 1600 that was enough above, so a timer left running from the hover
    // would have opened the preview by now.
    clock.advance(std::chrono::milliseconds(2000));
    EXPECT_NE(previews.currentItemId(), item->id());
}

TEST(GridItemCell, ThePointerEnteringATileClearsTheActiveSwipeRowUnlessASwipeRuns)
{
    using Phase = SwipeScrollEvent::Phase;
    const FakeClock clock;
    PanelRowState rows;
    SwipeStateManager& swipes = rows.swipes;
    GridItemCell cell(rows.services, makeItem(ClipboardItemType::text, QStringLiteral("tile")), false, {});
    // sendEvent() delivers the event before it returns, so the effect on the swipe state can be
    // checked on the very next line.
    const auto enter = [&cell] {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&cell, &event);
    };
    // The active id belongs to some other row, not to this tile. The began event and a change of
    // 12 then start a swipe, which the assertion confirms before the pointer enters.
    swipes.setActiveItemId(QStringLiteral("Text-a row"));
    swipes.handleScrollEvent({Phase::began, Phase::none, 0, 0});
    swipes.handleScrollEvent({Phase::changed, Phase::none, 12, 0});
    ASSERT_TRUE(swipes.isGestureActive());
    enter();
    EXPECT_EQ(swipes.activeItemId(), QStringLiteral("Text-a row"));
    // Ending the gesture is the one thing that changes between the two entries, so it decides
    // whether the active row is kept or cleared.
    swipes.handleScrollEvent({Phase::ended, Phase::none, 0, 0});
    enter();
    EXPECT_EQ(swipes.activeItemId(), std::nullopt);
    swipes.setSwipeOffset(0);
}

TEST(GridItemCell, CaptionsWrapOverTwoLinesSoValuesStayReadable)
{
    // The font has a fixed pixel size, and the same font goes to captionLines(), so the widths
    // measured here are the ones the wrapping works with.
    QFont font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    struct Case {
        const char* name;
        QString text;
        int width;
        QStringList lines; // empty: checked by the rules below
    };
    const QString hex = QStringLiteral("#3366CC");
    const QString long_ = QStringLiteral("a-file-name-much-longer-than-two-lines-of-a-tile.txt");
    // Two widths are derived from the text, so they hold whatever font is installed. "hsl(120,
    // 50%," plus 2 pixels has no room for "50%)", which must move to the second line. The hex
    // value gets 4 pixels less than it needs and has no space to wrap at, so it must break inside
    // the word.
    const Case cases[] = {
        {"fits", QStringLiteral("#FFF"), 60, {QStringLiteral("#FFF")}},
        {"words", QStringLiteral("hsl(120, 50%, 50%)"), metrics.horizontalAdvance(QStringLiteral("hsl(120, 50%,")) + 2,
            {QStringLiteral("hsl(120, 50%,"), QStringLiteral("50%)")}},
        {"one word wider than the tile breaks", hex, metrics.horizontalAdvance(hex) - 4, {}},
        {"longer than two lines", long_, 60, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two limits hold for every case: at most two lines, and none wider than the tile. The
        // exact lines are compared only where the case lists them.
        const QStringList lines = GridItemCell::captionLines(c.text, font, c.width);
        ASSERT_LE(lines.size(), 2);
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(lines, c.lines);
            continue;
        }
        // Both lines are read below, so there must be two. For the hex value, joining them must
        // give back the text with nothing added or lost; the long file name has to show an
        // ellipsis, and in its last line only.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_FALSE(lines.first().contains(u'…')) << "the first line is whole";
        if (c.text == hex)
            EXPECT_EQ(lines.join(QString()), hex) << "a value that fits in two lines is shown whole";
        else
            EXPECT_TRUE(lines.last().contains(u'…')) << "the rest is shortened in the middle";
    }
}

TEST(GridItemCell, AHoveredPinnedTileShowsItsMenuButtonWhoseMenuOutlivesTheTile)
{
    PanelRowState rows;
    const ExpectLog offscreen(QStringLiteral("This plugin does not support"));
    PanelSelectionState selection;
    auto item = makeItem(ClipboardItemType::color, QStringLiteral("#123456"));
    int unpinned = 0;
    // The tile has no parent, because the test deletes it by hand further down. The third action
    // counts the unpins; the counter is a local of the test, so it is still there once the tile is
    // gone.
    auto* cell = new GridItemCell(rows.services, item, true, {{}, {}, [&] { ++unpinned; }, {}});
    cell->watchSelection(&selection, 2, 0);
    cell->resize(70, cell->heightForWidth(70));
    cell->show();
    EXPECT_TRUE(cell->menuButtonRect().isEmpty());
    selection.selectByKeyboard(2, 0);
    EXPECT_TRUE(cell->menuButtonRect().isEmpty()) << "the keys show no hover glyphs";
    selection.selectByHover(2, 0, item->id());
    ASSERT_FALSE(cell->menuButtonRect().isEmpty());
    EXPECT_TRUE(cell->deleteButtonRect().isEmpty()) << "a pin is deleted through its menu";

    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->menuButtonRect().center());
    // The tile does not hand out its menu, so it is looked for among the visible top-level
    // windows. Separators are skipped when the titles are gathered, which leaves the two choices
    // to compare.
    QMenu* menu = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* shown = qobject_cast<QMenu*>(window); shown && shown->isVisible())
            menu = shown;
    ASSERT_TRUE(menu);
    QStringList titles;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Unpin"), QStringLiteral("Delete")}));
    // A QPointer turns null when its object is destroyed, so the assertion after the delete tells
    // whether the menu went down with the tile.
    QPointer<QMenu> alive(menu);
    delete cell; // the relayout after a choice drops the tile
    ASSERT_TRUE(alive);
    // The choice is made when the tile no longer exists and must still reach the action. The event
    // loop gets a turn before the count is read, so a queued call is included, and a second one
    // would be noticed.
    menu->actions().first()->trigger();
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(unpinned, 1);
}

TEST(GridItemCell, ThePreviewHoldsBackWhileThePanelChangesAndHidesAfterTheGrace)
{
    FakeClock clock;
    PanelRowState rows;
    const ExpectLog offscreen(QStringLiteral("This plugin does not support"));
    PanelSelectionState selection;
    PanelController controller(nullptr, rows.panel.clock(), rows.panel.stagingDeadlines());
    auto item = makeItem(ClipboardItemType::text, QStringLiteral("A tile to preview"));
    QWidget window;
    window.resize(200, 200);
    auto* cell = new GridItemCell(rows.services, item, false, {}, &window);
    cell->setPanelController(&controller);
    cell->watchSelection(&selection, 0, 0);
    cell->setGeometry(10, 10, 70, cell->heightForWidth(70));
    window.show();
    InstalledPreviewWindow installed;
    PreviewPanelManager& previews = installed.manager;
    // Starts from a hidden preview, so that the first check in the loop cannot be met by an
    // earlier one.
    previews.hide(false);

    // Each entry pairs a name for the failure message with a setter on the controller. The hover
    // starts while the state is on and rests for 2000 ms, longer than the 1600 that open the
    // preview below.
    for (const auto& [what, set] : std::initializer_list<std::pair<const char*, std::function<void(bool)>>>{
             {"History toggling", [&](bool on) { controller.setIsHistoryToggling(on); }},
             {"live resize", [&](bool on) { controller.setInLiveResize(on); }}}) {
        set(true);
        selection.selectByHover(0, 0, item->id());
        clock.advance(std::chrono::milliseconds(2000));
        EXPECT_NE(previews.currentItemId(), item->id()) << what;
        set(false);
        // Without this the tile would still count as hovered, and the next selectByHover() would
        // not be a new hover that starts the delay afresh.
        selection.clearSelection();
    }

    selection.selectByHover(0, 0, item->id());
    clock.advance(std::chrono::milliseconds(1600));
    ASSERT_EQ(previews.currentItemId(), item->id());
    selection.clearSelection(); // the highlight moves on: the preview waits out the grace
    // The preview is still there 100 ms after the highlight left and gone at 200 ms, so the grace
    // ends between the two.
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(previews.currentItemId(), item->id());
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(previews.currentItemId());
}

TEST(GridItemCell, ThePointerGrowsAPinnedTilesCornerFadeOverAFifthOfASecondAndBack)
{
    FakeFrameClock clock;
    PanelRowState rows;
    PanelSelectionState selection;
    auto item = makeItem(ClipboardItemType::color, QStringLiteral("#abcdef"));
    GridItemCell cell(rows.services, item, true, {});
    cell.watchSelection(&selection, 1, 0);
    cell.resize(70, cell.heightForWidth(70));
    cell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell));
    // The fade grows in width but shrinks in height: from 30 by 60 to 65 by 52. Half way would be
    // 47.5 by 56, and the bounds below leave a margin around that for easing.
    const QSizeF small(30, 60);
    const QSizeF grown(65, 52);
    EXPECT_EQ(cell.cornerFadeSize(), small);

    selection.selectByHover(1, 0, item->id());
    EXPECT_EQ(cell.cornerFadeSize(), small) << "it grows from where it was";
    clock.frameAfter(100ms);
    const QSizeF between = cell.cornerFadeSize();
    EXPECT_GT(between.width(), 40);
    EXPECT_LT(between.width(), 55);
    EXPECT_LT(between.height(), 60);
    EXPECT_GT(between.height(), 52);
    // 100 + 110 = 210 ms, just past the fifth of a second, so the size must now be exactly the end
    // value.
    clock.frameAfter(110ms);
    EXPECT_EQ(cell.cornerFadeSize(), grown);

    // The way back starts from the full size and takes the same time, with the same bounds at half
    // way.
    selection.clearSelection();
    clock.frameAfter(100ms);
    EXPECT_GT(cell.cornerFadeSize().width(), 40);
    EXPECT_LT(cell.cornerFadeSize().width(), 55);
    clock.frameAfter(110ms);
    EXPECT_EQ(cell.cornerFadeSize(), small);
}

TEST(GridItemCell, TheCornerFadeChangesAtOnceForCtrlAndWhenTheDesktopAsksForLessMotion)
{
    FakeFrameClock clock;
    PanelRowState rows;
    PanelSelectionState selection;
    auto item = makeItem(ClipboardItemType::color, QStringLiteral("#fedcba"));
    GridItemCell cell(rows.services, item, true, {});
    cell.watchSelection(&selection, 1, 0);
    // The tile has to have a number before Ctrl can bring out a badge. Only this test gives it
    // one.
    cell.setNumberBadge(1);
    cell.resize(70, cell.heightForWidth(70));
    cell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell));

    // No frame is stepped anywhere in this test, so every new size must be there as soon as the
    // state has changed.
    rows.services.badges->setIsCommandHeld(true);
    EXPECT_EQ(cell.cornerFadeSize(), QSizeF(65, 52)) << "Ctrl shows the badge at once, and the corner with it";
    rows.services.badges->setIsCommandHeld(false);
    EXPECT_EQ(cell.cornerFadeSize(), QSizeF(30, 60));

    clock.setMotionReduced(true);
    selection.selectByHover(1, 0, item->id());
    EXPECT_EQ(cell.cornerFadeSize(), QSizeF(65, 52));
    // The right size alone could hide an animation started for nothing, so the clock must also
    // have been left without one running.
    EXPECT_EQ(clock.isTicking(), false);
}

TEST(GridItemCell, AScreenReaderSeesATileAsAListItemNamedByItsCaption)
{
    PanelRowState rows;
    auto item = makeItem(ClipboardItemType::color, QStringLiteral("#336699"));
    // The role and the name must be the same for both tiles; being pinned shows only in the
    // description, which is empty for an unpinned one.
    for (const bool pinned : {false, true}) {
        SCOPED_TRACE(pinned ? "pinned" : "unpinned");
        GridItemCell cell(rows.services, item, pinned, {});
        QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(&cell);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->role(), QAccessible::ListItem);
        EXPECT_EQ(tile->text(QAccessible::Name), QStringLiteral("#336699"));
        EXPECT_EQ(tile->text(QAccessible::Description), pinned ? QStringLiteral("Pinned") : QString());
    }
}
