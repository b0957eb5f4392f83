#include "Model/ClipboardItem.h"
#include "Panel/Rows/GridItemCell.h"
#include "Panel/Rows/SingleCharButton.h"
#include "Panel/Window/PreviewPanelManager.h"
#include "Panel/Rows/SwipeStateManager.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "support/ExpectLog.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>
#include <QThreadPool>

namespace {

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
        GridItemCell cell(c.item, false, {});
        EXPECT_EQ(cell.hasPicture(), c.picture);
        EXPECT_EQ(cell.caption(), c.caption);
        const int expected = c.picture ? GridItemCell::pictureSide + 4 : 0;
        GridItemCell plain(text, false, {});
        EXPECT_EQ(cell.heightForWidth(60) - plain.heightForWidth(60), expected) << "the picture takes 40 and 4 of spacing";
    }
    // The file tiles asked for thumbnails; let those decodings end before the test does.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

TEST(GridItemCell, TheDeleteButtonShowsOnlyOnAHoveredUnpinnedTile)
{
    PanelSelectionState selection;
    auto item = makeItem(ClipboardItemType::color, QStringLiteral("#000000"));
    int selected = 0;
    int deleted = 0;
    GridItemCell cell(item, false, {[&] { ++selected; }, [&] { ++deleted; }, {}, {}});
    cell.watchSelection(&selection, 3, 0);
    cell.resize(70, cell.heightForWidth(70));
    EXPECT_TRUE(cell.deleteButtonRect().isEmpty());

    selection.selectByKeyboard(3, 0);
    EXPECT_TRUE(cell.isHighlighted());
    EXPECT_TRUE(cell.deleteButtonRect().isEmpty()) << "the keys highlight without hover glyphs";

    selection.selectByHover(3, 0, item->id());
    ASSERT_FALSE(cell.deleteButtonRect().isEmpty());
    QTest::mouseClick(&cell, Qt::LeftButton, {}, cell.deleteButtonRect().center());
    QTest::mouseClick(&cell, Qt::LeftButton, {}, QPoint(10, cell.height() - 10));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(selected, 1);

    GridItemCell pinned(item, true, {});
    pinned.watchSelection(&selection, 3, 0);
    EXPECT_TRUE(pinned.deleteButtonRect().isEmpty()) << "a pin is deleted through its menu";
}

TEST(SingleCharButton, HoverAndKeysHighlightItAlike)
{
    PanelSelectionState selection;
    auto item = makeItem(ClipboardItemType::text, QStringLiteral("★"));
    int chosen = 0;
    SingleCharButton button(item, {[&] { ++chosen; }, {}, {}});
    button.watchSelection(&selection, 1, 2);
    button.resize(40, 26);
    EXPECT_FALSE(button.isSelected());
    selection.selectByHover(1, 2, item->id());
    EXPECT_TRUE(button.isSelected());
    selection.selectByKeyboard(1, 2);
    EXPECT_TRUE(button.isSelected());
    selection.selectByKeyboard(1, 3);
    EXPECT_FALSE(button.isSelected());
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(chosen, 1);
}

TEST(GridItemCell, RestingThePointerOpensThePreviewAndTheKeysStopIt)
{
    FakeClock clock;
    PanelSelectionState selection;
    auto item = makeItem(ClipboardItemType::text, QStringLiteral("A text to preview"));
    QWidget window;
    window.resize(200, 200);
    auto* cell = new GridItemCell(item, false, {}, &window);
    cell->watchSelection(&selection, 0, 0);
    cell->setGeometry(10, 10, 70, cell->heightForWidth(70));
    window.show();
    PreviewPanelManager& previews = PreviewPanelManager::shared();
    const ExpectLog offscreen(QStringLiteral("This plugin does not support"));

    selection.selectByHover(0, 0, item->id());
    clock.advance(std::chrono::milliseconds(1000));
    EXPECT_NE(previews.currentItemId(), item->id()) << "not before the delay";
    clock.advance(std::chrono::milliseconds(600));
    EXPECT_EQ(previews.currentItemId(), item->id());

    previews.hide(false);
    selection.selectByKeyboard(0, 0);
    selection.selectByHover(0, 0, item->id());
    selection.selectByKeyboard(0, 0); // the keys take the highlight before the delay ends
    clock.advance(std::chrono::milliseconds(2000));
    EXPECT_NE(previews.currentItemId(), item->id());
}

TEST(GridItemCell, ThePointerEnteringATileClearsTheActiveSwipeRowUnlessASwipeRuns)
{
    using Phase = SwipeScrollEvent::Phase;
    const FakeClock clock;
    auto& swipes = SwipeStateManager::shared();
    GridItemCell cell(makeItem(ClipboardItemType::text, QStringLiteral("tile")), false, {});
    const auto enter = [&cell] {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&cell, &event);
    };
    swipes.setActiveItemId(QStringLiteral("Text-a row"));
    swipes.handleScrollEvent({Phase::began, Phase::none, 0, 0});
    swipes.handleScrollEvent({Phase::changed, Phase::none, 12, 0});
    ASSERT_TRUE(swipes.isGestureActive());
    enter();
    EXPECT_EQ(swipes.activeItemId(), QStringLiteral("Text-a row"));
    swipes.handleScrollEvent({Phase::ended, Phase::none, 0, 0});
    enter();
    EXPECT_EQ(swipes.activeItemId(), std::nullopt);
    swipes.setSwipeOffset(0);
}
