/*
 * Drives item drags from press to aftermath without a real drag session. The coordinator gets
 * hooks that find and fetch items, and a session runner that records what is dragged and returns
 * the outcome a test has chosen. A press remembers an item, a move past the threshold runs the
 * session, and the end records where the drop landed, tells the shell and may paste into the
 * target. The event list keeps the order of these steps along with the drag state seen at each.
 * Timed steps run on the fixture's clock, which the tests advance by hand.
 */
#include "PasteFixture.h"

#include "Panel/State/Drag/ItemDragCoordinator.h"
#include "Panel/State/Drag/ItemDragState.h"
#include "Panel/State/Paste/PasteService.h"
#include "support/ExpectLog.h"
#include "support/FakeWindowList.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWindow>

namespace {

using namespace std::chrono_literals;

const QByteArray jpegBytes = [] {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}();

class ItemDragCoordinatorTest : public PasteFixture {
protected:
    ItemDragCoordinatorTest()
    {
        // The panel covers x 100 to 500 and y 100 to 400 on screen. Drop points are in screen
        // coordinates, while the mouse points handed to the coordinator are relative to the panel.
        panel.setGeometry(100, 100, 400, 300);
        panel.show();
        coordinator.setPanelWindow(&panel);
        text = insert(ClipboardItemType::text, QStringLiteral("dragged text"));
        ItemDragCoordinator::Hooks hooks;
        // Every point of the panel above y = 250 lies on the text item.
        hooks.hitTest = [this](const QPointF& point) -> std::optional<QUuid> {
            if (point.y() > 250)
                return std::nullopt;
            return pressedItem ? pressedItem->id() : text->id();
        };
        hooks.isInteractionBlocked = [this] { return blocked; };
        // Only the text item and those in the extra list can be fetched. An item set as pressed
        // but not listed there behaves like one deleted after the press.
        hooks.fetchItem = [this](const QUuid& id) -> std::shared_ptr<ClipboardItem> {
            for (const auto& item : items())
                if (item->id() == id)
                    return item;
            return nullptr;
        };
        hooks.prepareForItemDrag = [this] { events << QStringLiteral("prepare"); };
        hooks.itemDragEnded = [this] {
            // The state is written down while the hook runs, so the text shows what the shell can
            // already read at that moment.
            events << QStringLiteral("ended inside=%1 dragging=%2")
                          .arg(dragState.lastDropWasInsidePanel())
                          .arg(dragState.isDragging());
        };
        coordinator.setHooks(hooks);
        coordinator.setSessionRunner([this](std::unique_ptr<QMimeData> data, const QImage& picture) {
            events << QStringLiteral("session dragging=%1 inside=%2")
                          .arg(dragState.isDragging())
                          .arg(dragState.lastDropWasInsidePanel());
            dragged = std::move(data);
            dragPicture = picture;
            // A drag event while the session runs starts nothing.
            coordinator.handleMouseDown(&panel, QPointF(10, 10));
            EXPECT_FALSE(coordinator.handleMouseDragged(&panel, QPointF(50, 50)));
            coordinator.handleMouseUp();
            return outcome;
        });
        // Gives the flag a known start, so that an "inside=1" later can only come from a drag.
        dragState.setLastDropWasInsidePanel(false);
    }

    std::vector<std::shared_ptr<ClipboardItem>> items()
    {
        std::vector<std::shared_ptr<ClipboardItem>> all{text};
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    }

    // A press at (10, 10) and a move to (10 + dx, 10 + dy).
    bool pressAndMove(double dx, double dy)
    {
        coordinator.handleMouseDown(&panel, QPointF(10, 10));
        return coordinator.handleMouseDragged(&panel, QPointF(10 + dx, 10 + dy));
    }

    ActiveWindow::Info figmaWindow()
    {
        const auto id = windows.open(QStringLiteral("figma-linux"));
        // The window covers x 600 to 1000 and y 0 to 400, so the default drop point (700, 100)
        // lies on it and clear of the panel.
        windowList.windows.append({QRect(600, 0, 400, 400), windows.windows.at(id).info});
        return windows.windows.at(id).info;
    }

    QWindow panel;
    FakeWindowList windowList;
    ItemDragState dragState;
    PasteService paste{pasteServices()};
    // Declared after the objects it is built from, so it is destroyed before them.
    ItemDragCoordinator coordinator{dragFiles, dragState, paste, windowList};
    std::shared_ptr<ClipboardItem> text;
    std::shared_ptr<ClipboardItem> pressedItem;
    std::vector<std::shared_ptr<ClipboardItem>> extra;
    bool blocked = false;
    ItemDragCoordinator::Outcome outcome{Qt::CopyAction, QPoint(700, 100)};
    QStringList events;
    std::unique_ptr<QMimeData> dragged;
    QImage dragPicture;
};

TEST_F(ItemDragCoordinatorTest, ADragStartsOnlyPastTheThresholdAndOncePerPress)
{
    EXPECT_FALSE(pressAndMove(4, 0));
    // The distance is measured in a straight line: 2.4² + 3.2² = 16, whose root is exactly 4, and
    // the drag needs more than that.
    EXPECT_FALSE(pressAndMove(2.4, 3.2)) << "exactly 4 away";
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(pressAndMove(4.01, 0)) << "the crossing event is consumed";
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->text(), QStringLiteral("dragged text"));
    EXPECT_FALSE(coordinator.handleMouseDragged(&panel, QPointF(80, 80))) << "the press is used up";
    EXPECT_EQ(events.count(QStringLiteral("prepare")), 1);
}

TEST_F(ItemDragCoordinatorTest, PressesThatStartNoDrag)
{
    QWindow other;
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"empty panel space", [&] { coordinator.handleMouseDown(&panel, QPointF(10, 280)); }},
        {"label editing or open swipe row",
            [&] {
                // The block is lifted again before the move, so the press itself has to be
                // refused; a check made only when the threshold is crossed would let this drag
                // start.
                blocked = true;
                coordinator.handleMouseDown(&panel, QPointF(10, 10));
                blocked = false;
            }},
        {"another window", [&] { coordinator.handleMouseDown(&other, QPointF(10, 10)); }},
    };
    for (const Case& c : cases) {
        c.press();
        EXPECT_FALSE(coordinator.pendingItemID()) << c.name;
        EXPECT_FALSE(coordinator.handleMouseDragged(&panel, QPointF(200, 200))) << c.name;
    }
    // A release forgets the press.
    coordinator.handleMouseDown(&panel, QPointF(10, 10));
    coordinator.handleMouseUp();
    EXPECT_FALSE(coordinator.handleMouseDragged(&panel, QPointF(200, 200)));
    // An item deleted before the threshold is crossed starts nothing.
    pressedItem = insert(ClipboardItemType::text, QStringLiteral("deleted"));
    // The press finds the item but fetching it fails at the threshold. The move is then not
    // consumed, and the shell is not even told to prepare.
    EXPECT_FALSE(pressAndMove(10, 0));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ItemDragCoordinatorTest, TheEndRecordsWhereTheDropLandedBeforeTheShellHears)
{
    outcome = {Qt::CopyAction, QPoint(150, 150)}; // over the panel
    ASSERT_TRUE(pressAndMove(10, 0));
    // The shell prepares first, the session sees a drag in progress, and by the end hook the drag
    // is over and its landing place known. A shell that acts on the drop needs that flag set
    // before it is called.
    EXPECT_EQ(events,
        (QStringList{QStringLiteral("prepare"), QStringLiteral("session dragging=1 inside=0"),
            QStringLiteral("ended inside=1 dragging=0")}));
    EXPECT_EQ(windowList.lookups, 0) << "a drop on the panel looks for no application";

    // A panel that faded out during the drag does not count.
    {
        // The test platform may not support opacity and logs a message about it, which is expected
        // for this one call only.
        ExpectLog unsupported(QStringLiteral("does not support setting window opacity"));
        panel.setOpacity(0);
    }
    events.clear();
    ASSERT_TRUE(pressAndMove(10, 0));
    // The drop point is still within the panel and the drag before left the flag at 1, so the 0
    // shows that it was decided afresh from the faded panel.
    EXPECT_EQ(events.last(), QStringLiteral("ended inside=0 dragging=0"));
}

TEST_F(ItemDragCoordinatorTest, DragFilesAreRemovedAMinuteAfterTheDrag)
{
    auto image = insert(ClipboardItemType::media);
    image->setMediaSubtypeRaw(QStringLiteral("image"));
    image->setMediaImageData(jpegBytes);
    extra.push_back(image);
    pressedItem = image;
    // The drag is cancelled, and even so the file written for it has to stay for the minute and
    // then go.
    outcome = {Qt::IgnoreAction, QPoint(700, 100)};
    ASSERT_TRUE(pressAndMove(10, 0));
    ASSERT_EQ(dragged->urls().size(), 1);
    const QString file = dragged->urls().front().toLocalFile();
    EXPECT_TRUE(QFileInfo::exists(file));
    clock.advance(60s);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ItemDragCoordinatorTest, ADropOfTextOnTheDesignToolIsFollowedByAPasteIntoIt)
{
    pasteboard.copyText(QStringLiteral("earlier"));
    const ActiveWindow::Info figma = figmaWindow();
    const auto panelWindow = windows.open(QStringLiteral("stovary"));
    // The panel's window belongs to the test's own process, so the desktop looks as it would with
    // the panel open beside the target.
    windows.windows[panelWindow].info.processIdentifier = QCoreApplication::applicationPid();
    QStringList received;
    // Clipboard and active window are read at the moment the keys are posted. Both must be right
    // by then: the dragged text already copied and the design tool in front.
    keys.onPost = [&](KeyEventPoster::Chord) {
        received << clipboardText() + QStringLiteral(" -> ") + windows.windows.at(*windows.activeId).info.className;
        activeWindowAsks();
    };

    ASSERT_TRUE(pressAndMove(10, 0));
    // The target is activated as soon as the drag ends, but the keys follow only after 250 ms: at
    // 249 ms nothing has been sent.
    EXPECT_EQ(windows.activeId, figma.id);
    clock.advance(249ms);
    EXPECT_TRUE(received.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(received, QStringList{QStringLiteral("dragged text -> figma-linux")});
    clock.advance(300ms);
    // The paste borrows the clipboard only for a short time, and the user's earlier text is back
    // 300 ms after the keys.
    EXPECT_EQ(clipboardText(), QStringLiteral("earlier"));
    finishPastes();
}

TEST_F(ItemDragCoordinatorTest, OtherDropsOnlyDeliverTheDraggedContent)
{
    pasteboard.copyText(QStringLiteral("earlier"));
    figmaWindow();
    const auto editor = windows.open(QStringLiteral("Gedit"));
    // The editor covers x 0 to 300 and y 500 to 800, so the drop at (100, 600) lands on it, while
    // (1200, 900) lies in neither window.
    windowList.windows.prepend({QRect(0, 500, 300, 300), windows.windows.at(editor).info});
    auto file = insert(ClipboardItemType::file);
    file->setFileURLString(writeFile(QStringLiteral("f.txt"), "f").toString());
    extra.push_back(file);

    struct Case {
        const char* name;
        std::shared_ptr<ClipboardItem> item;
        ItemDragCoordinator::Outcome outcome;
    };
    // Each case lacks one condition for the paste that follows a drop: an accepted drop, text as
    // content, or the design tool under the drop point.
    const Case cases[] = {
        {"cancelled over the design tool", text, {Qt::IgnoreAction, QPoint(700, 100)}},
        {"a file on the design tool", file, {Qt::CopyAction, QPoint(700, 100)}},
        {"text on another program", text, {Qt::CopyAction, QPoint(100, 600)}},
        {"text on no window", text, {Qt::CopyAction, QPoint(1200, 900)}},
    };
    for (const Case& c : cases) {
        pressedItem = c.item;
        outcome = c.outcome;
        ASSERT_TRUE(pressAndMove(10, 0)) << c.name;
        // One second is well past the 250 ms after which a paste would send its keys, so a delayed
        // one would show up here.
        clock.advance(1s);
        EXPECT_TRUE(keys.posted.empty()) << c.name;
        EXPECT_EQ(clipboardText(), QStringLiteral("earlier")) << c.name;
    }
}

TEST_F(ItemDragCoordinatorTest, ThePictureIsTheRowAsWideAsOnScreenOrThePill)
{
    EXPECT_EQ(coordinator.makeDragImage(*text).size(), ItemDragCoordinator::pillSize) << "no row renderer";
    // Only the row renderer is set at first. With no hook that knows the row's frame, the
    // coordinator has to ask for the fallback width of 240.
    ItemDragCoordinator::Hooks hooks;
    int askedWidth = 0;
    hooks.renderRow = [&](const ClipboardItem&, int width) {
        askedWidth = width;
        QImage row(width, 44, QImage::Format_ARGB32);
        row.fill(Qt::white);
        return row;
    };
    coordinator.setHooks(hooks);
    EXPECT_EQ(coordinator.makeDragImage(*text).size(), QSize(240, 44));
    EXPECT_EQ(askedWidth, ItemDragCoordinator::fallbackPictureWidth);
    // Once the frame is known, the picture is asked for at the row's real width of 172 instead of
    // the fallback.
    hooks.itemFrameInWindow = [](const QUuid&) { return std::optional<QRectF>(QRectF(0, 0, 172, 40)); };
    coordinator.setHooks(hooks);
    EXPECT_EQ(coordinator.makeDragImage(*text).width(), 172);
    // A renderer may return something too narrow to be a row, and the pill then stands in as if
    // there were no renderer.
    hooks.renderRow = [](const ClipboardItem&, int) { return QImage(1, 30, QImage::Format_ARGB32); };
    coordinator.setHooks(hooks);
    EXPECT_EQ(coordinator.makeDragImage(*text).size(), ItemDragCoordinator::pillSize) << "1 pixel is too narrow";
    const QImage pill = ItemDragCoordinator::makePillImage();
    EXPECT_EQ(pill.pixelColor(0, 0).alpha(), 0) << "rounded corner";
    // Alpha has 8 bits, so 0.35 is stored as about 89 of 255, or 0.349, and the check needs a
    // tolerance.
    EXPECT_NEAR(pill.pixelColor(60, 14).alphaF(), 0.35, 0.01);
}

} // namespace
