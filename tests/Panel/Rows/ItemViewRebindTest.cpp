/*
 * Checks that a row or tile turned from one item to another in place looks and behaves like one
 * made for the new item, with nothing left over from the old. The fixture makes items of six
 * kinds, wraps rows as the list uses them, and compares grabbed pictures, names, heights and
 * badges of a rebound view and a fresh one. Views follow one selection object held by the fixture.
 * The other tests cover a rebind that is refused, answers that load for the old item after the
 * rebind, and the hover preview of a view taken out of use.
 */
#include "RowFixture.h"

#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/GridItemCell.h"
#include "Panel/Rows/ItemNumberBadge.h"
#include "Panel/Rows/PreviewPresenter.h"
#include "Panel/Rows/SwipeableRow.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Panel/State/Selection/PanelSelectionState.h"

#include <QFile>
#include <QTest>

#include <map>

namespace {

enum class Kind { text, code, link, image, colour, file };

// The hover preview, as a record of what it shows.
class ShownPreview final : public PreviewPresenter {
public:
    void show(const QUuid& itemId, QWidget* content, const QRectF&) override
    {
        // The presenter is handed the content and has to dispose of it; the record needs only the
        // id. Deleting null does nothing, so a caller may pass no content.
        delete content;
        shown = itemId;
    }
    void hide(bool) override { shown.reset(); }
    // Does nothing on purpose: the record is cleared by hide() alone, so a test that finds it
    // empty knows the preview was ended at once and not merely scheduled to end.
    void scheduleHide() override { }
    std::optional<QUuid> currentItemId() const override { return shown; }
    std::optional<QUuid> shown;
};

// Serves both as the list of kinds to pair up and as their names in failure messages. Six entries
// give 36 pairs, those of a kind with itself included.
const std::map<Kind, const char*> kindNames = {{Kind::text, "text"}, {Kind::code, "code"}, {Kind::link, "link"},
    {Kind::image, "image"}, {Kind::colour, "colour"}, {Kind::file, "file"}};

} // namespace

// A view of one item turned into the view of another where it stands shows
// what a view made for the other shows.
class ItemViewRebindTest : public RowFixture {
protected:
    // Items of one kind differ by n.
    std::shared_ptr<ClipboardItem> make(Kind kind, int n)
    {
        // The number goes into the text, the name or the colour. Hues are 60 * n, so 1 gives
        // yellow and 2 gives green; n has to stay below 6, as 360 is not a valid hue for QColor.
        const QString number = QString::number(n);
        switch (kind) {
        case Kind::text:
            return insert(ClipboardItemType::text, QStringLiteral("The meeting moved to room ") + number);
        case Kind::code: {
            // Three lines with a known language: settled() counts on exactly these three and on
            // the first being highlighted.
            auto code = insert(ClipboardItemType::code, QStringLiteral("int main() {\n  return %1;\n}\n").arg(n));
            code->setCodeLanguage(QStringLiteral("cpp"));
            return code;
        }
        case Kind::link: {
            auto link = insert(ClipboardItemType::link, QStringLiteral("https://www.example.org/") + number);
            link->setLinkTitle(QStringLiteral("Example page ") + number);
            link->setLinkThumbnailData(png(QColor::fromHsv(60 * n, 255, 255)));
            return link;
        }
        case Kind::image: {
            auto image = insert(ClipboardItemType::media, QStringLiteral("photo ") + number);
            image->setMediaSubtypeRaw(QStringLiteral("image"));
            image->setMediaThumbnailData(png(QColor::fromHsv(60 * n, 255, 200), {16, 9}));
            return image;
        }
        case Kind::colour: {
            const QString hex = QColor::fromHsv(60 * n, 200, 200).name();
            auto colour = insert(ClipboardItemType::color, hex);
            colour->setColorHex(hex);
            return colour;
        }
        case Kind::file: {
            // The file is really written, so that its thumbnail can be decoded from disk. The
            // QFile closes when the function returns, before a view is made for the item.
            const QString path = dir.file(QStringLiteral("picture%1.png").arg(n));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(png(QColor::fromHsv(60 * n, 100, 255), {32, 32}));
            auto item = insert(ClipboardItemType::file, QStringLiteral("picture%1.png").arg(n));
            item->setFileURLString(QUrl::fromLocalFile(path).toString());
            return item;
        }
        }
        return nullptr;
    }

    // Loads the item's pictures into the cache first, so that its views show them at once.
    void prime(const std::shared_ptr<ClipboardItem>& item)
    {
        ImageCacheService& images = *rowServices().images;
        if (ImageCacheService::hasItemThumbnail(*item)) {
            QFuture<std::optional<QImage>> thumbnail = images.itemThumbnail(item);
            // A failed ASSERT leaves this helper and not the test that called it; the failure is
            // still recorded.
            ASSERT_TRUE(waitUntil([&] { return thumbnail.isFinished(); }));
        }
        if (const auto bytes = item->resolvedLinkThumbnailData()) {
            QFuture<std::optional<QImage>> picture = images.image(item->id(), bytes, ImageCacheService::linkThumbnailPrefix);
            ASSERT_TRUE(waitUntil([&] { return picture.isFinished(); }));
        }
    }

    ClipboardItemRow::Options rowOptions(int index)
    {
        ClipboardItemRow::Options options;
        options.columnId = QStringLiteral("History");
        options.selection = &selection;
        // The index counts from 0 and the badge from 1, so index 3 shows the number 4.
        options.itemIndex = index;
        options.numberBadge = index + 1;
        return options;
    }

    std::unique_ptr<SwipeableRow> makeRow(const std::shared_ptr<ClipboardItem>& item, int index)
    {
        // The row is made without a parent and handed to the wrapper, and the unique_ptr then owns
        // the wrapper. The tests keep it in a local variable, so it is gone before the fixture's
        // selection that the row points to.
        std::unique_ptr<SwipeableRow> wrapper(
            ClipboardItemRow::makeSwipeable(new ClipboardItemRow(rowServices(), item, rowOptions(index), {})));
        wrapper->resize(320, wrapper->heightForWidth(320));
        wrapper->show();
        return wrapper;
    }

    static ClipboardItemRow& rowOf(const SwipeableRow& wrapper)
    {
        // The cast gives null for any other content, so this is for wrappers that makeRow built.
        return *qobject_cast<ClipboardItemRow*>(wrapper.content());
    }

    // What the row has loaded once it shows the item fully.
    static bool settled(const ClipboardItemRow& row)
    {
        switch (row.item()->type()) {
        case ClipboardItemType::code: {
            const auto& lines = row.content().codeLines;
            // The count is tested first, so an empty list is never indexed. A first line that is
            // no longer plain shows that the highlighting has arrived too, not just the split into
            // lines.
            return lines.size() == 3 && !lines[0].rest.isPlain();
        }
        case ClipboardItemType::link:
            return row.cachedLinkThumbnail().has_value();
        default:
            // Text and colours have nothing to load. Images and files do, but for them the test's
            // later wait for equal pictures does the waiting.
            return true;
        }
    }

    std::unique_ptr<GridItemCell> makeTile(const std::shared_ptr<ClipboardItem>& item, int index)
    {
        auto tile = std::make_unique<GridItemCell>(rowServices(), item, false, GridItemCell::Actions{});
        placeTile(*tile, index);
        tile->show();
        return tile;
    }

    // Shared by new and rebound tiles, so both get their place, badge and size in the same way.
    // Rebinding is not given these, so a test has to call this afterwards.
    void placeTile(GridItemCell& tile, int index)
    {
        tile.watchSelection(&selection, 0, index);
        tile.setNumberBadge(index + 1);
        tile.resize(56, tile.heightForWidth(56));
    }

    static QImage picture(QWidget& view) { return view.grab().toImage(); }
    static bool shows(const QImage& image, const QColor& colour)
    {
        // Looks for the exact colour and stops at the first pixel that has it, so it suits flat
        // areas and not blended edges.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

    // Views hold a pointer to this. As a member of the fixture it outlives the views, which are
    // local to the tests.
    PanelSelectionState selection;
};

TEST_F(ItemViewRebindTest, AReboundRowOrTileShowsWhatOneMadeForItsNewItemShows)
{
    for (const auto& [before, from] : kindNames) {
        for (const auto& [after, to] : kindNames) {
            SCOPED_TRACE(std::string(from) + " to " + to);
            // The numbers 1 and 2 keep the two items different even when both are of the same
            // kind; otherwise a rebind that did nothing could pass.
            const auto old = make(before, 1);
            const auto item = make(after, 2);
            // Only the old item's pictures are loaded beforehand, so the rebound view starts out
            // showing them and the new item still has its own to load.
            prime(old);

            // At once, before anything loads for the new item, and once it has.
            const auto rebound = makeRow(old, 0);
            ASSERT_TRUE(waitUntil([&] { return settled(rowOf(*rebound)); }));
            ASSERT_TRUE(ClipboardItemRow::rebindSwipeable(*rebound, item, rowOptions(3), {}));
            const auto fresh = makeRow(item, 3);
            // Kinds may differ in height and the rebound row still has the size of its old item.
            // Without this the two pictures could differ in size alone.
            rebound->resize(fresh->size());
            // (A picture or lines that load off the GUI thread may reach
            // the one before the other is made.)
            if (after == Kind::text || after == Kind::colour) {
                EXPECT_EQ(picture(*rebound), picture(*fresh)) << "the same picture at once";
            }
            // The fresh row is the standard, so it has to be complete first; then the rebound one
            // is polled until it matches.
            ASSERT_TRUE(waitUntil([&] { return settled(rowOf(*fresh)); }));
            EXPECT_TRUE(waitUntil([&] { return picture(*rebound) == picture(*fresh); })) << "the same picture";
            EXPECT_EQ(rowOf(*rebound).accessibleName(), rowOf(*fresh).accessibleName());
            EXPECT_EQ(rowOf(*rebound).heightForWidth(320), rowOf(*fresh).heightForWidth(320));
            EXPECT_EQ(rebound->itemId(), fresh->itemId());
            // Stops here when there is no badge, since the next lines use the pointer.
            ASSERT_NE(rowOf(*rebound).numberBadge(), nullptr);
            EXPECT_EQ(rowOf(*rebound).numberBadge()->number(), 4);
            EXPECT_EQ(rowOf(*rebound).numberBadge()->geometry(), rowOf(*fresh).numberBadge()->geometry());

            const auto reboundTile = makeTile(old, 0);
            // The rebind comes first and the placing second, the same order of item and place as
            // in makeTile, now with index 3 instead of 0.
            reboundTile->rebind(item, false, {});
            placeTile(*reboundTile, 3);
            const auto freshTile = makeTile(item, 3);
            EXPECT_EQ(picture(*reboundTile), picture(*freshTile)) << "the same tile at once";
            EXPECT_TRUE(waitUntil([&] { return picture(*reboundTile) == picture(*freshTile); })) << "the same tile";
            EXPECT_EQ(reboundTile->accessibleName(), freshTile->accessibleName());
            EXPECT_EQ(reboundTile->hasPicture(), freshTile->hasPicture());
        }
    }
}

TEST_F(ItemViewRebindTest, AReboundRowFollowsTheSelectionAndBadgeOfItsNewItemOnly)
{
    const auto old = insert(ClipboardItemType::text, QStringLiteral("went away"));
    const auto item = insert(ClipboardItemType::text, QStringLiteral("came into view"));
    const auto wrapper = makeRow(old, 0);
    // The reference stays good through the rebinds below, because they change this row and do not
    // replace it.
    ClipboardItemRow& row = rowOf(*wrapper);
    selection.selectByHover(0, 0, old->id());
    ASSERT_TRUE(row.flags().isHoverSelected());

    ClipboardItemRow::Options options = rowOptions(5);
    // Leaves the row without a number, so the badge it had for place 0 has to be removed and not
    // just renumbered.
    options.numberBadge.reset();
    ASSERT_TRUE(ClipboardItemRow::rebindSwipeable(*wrapper, item, options, {}));
    EXPECT_FALSE(row.flags().isHoverSelected()) << "the old item's hover stays with it";
    EXPECT_EQ(row.numberBadge(), nullptr) << "no badge past the ninth place";
    // Hovering the old item again shows that the row no longer listens for the old id, beyond
    // having dropped the flag once.
    selection.selectByHover(0, 0, old->id());
    EXPECT_FALSE(row.flags().isHoverSelected());
    selection.selectByHover(0, 5, item->id());
    EXPECT_TRUE(row.flags().isHoverSelected());
    // Keyboard selection names a place and no item, so this tests that the row has moved from
    // index 0 to 5, where the hover checks test the id.
    selection.selectByKeyboard(0, 0);
    EXPECT_FALSE(row.flags().isKeyboardSelected) << "the old place's key no longer reaches it";
    selection.selectByKeyboard(0, 5);
    EXPECT_TRUE(row.flags().isKeyboardNavigating);

    // Going back to the first item, now at index 1, has to create the badge again with the number
    // 2.
    ASSERT_TRUE(ClipboardItemRow::rebindSwipeable(*wrapper, old, rowOptions(1), {}));
    ASSERT_NE(row.numberBadge(), nullptr);
    EXPECT_EQ(row.numberBadge()->number(), 2);
    EXPECT_EQ(row.accessibleName(), QStringLiteral("went away"));
}

TEST_F(ItemViewRebindTest, ARowEditingItsLabelKeepsItsItem)
{
    const auto pinned = insert(ClipboardItemType::text, QStringLiteral("a pin"));
    pinned->setIsPinned(true);
    const auto other = insert(ClipboardItemType::text, QStringLiteral("another"));
    const auto wrapper = makeRow(pinned, 0);
    rowOf(*wrapper).startLabelEdit();
    // The rebind reports false and changes nothing, so an unfinished label stays with the item it
    // was typed for.
    EXPECT_FALSE(ClipboardItemRow::rebindSwipeable(*wrapper, other, rowOptions(0), {}));
    EXPECT_EQ(rowOf(*wrapper).item(), pinned);
    // Ends the edit before the row is destroyed.
    rowOf(*wrapper).commitLabel();
}

TEST_F(ItemViewRebindTest, LateAnswersForTheOldItemNeverReachTheReboundView)
{
    const auto text = insert(ClipboardItemType::text, QStringLiteral("plain words"));

    // The code lines, cut off the GUI thread, are kept on their item only.
    const auto code = insert(ClipboardItemType::code, QStringLiteral("let a = 1;\nlet b = 2;\n"));
    const auto codeRow = makeRow(code, 0);
    ASSERT_TRUE(ClipboardItemRow::rebindSwipeable(*codeRow, text, rowOptions(0), {}));
    // Waits on the item and not on the row: the lines being stored there shows that the work begun
    // for the old item has finished, and the row must still have none.
    ASSERT_TRUE(waitUntil([&] { return code->cachedTruncatedLines().has_value(); }));
    EXPECT_TRUE(rowOf(*codeRow).truncatedLines().isEmpty());

    // The link's picture, decoded off the GUI thread: a row made for the
    // link too, before the rebind, gets its answer after the rebound row.
    const auto link = insert(ClipboardItemType::link, QStringLiteral("https://example.org"));
    link->setLinkThumbnailData(png(QColor("#FF00FF")));
    const auto linkRow = makeRow(link, 0);
    // Made after the row under test, so its answer comes later. Once the witness has its picture,
    // the other row's turn has passed, and an empty cache there means the answer was dropped and
    // not just late.
    const auto witness = makeRow(link, 1);
    ASSERT_TRUE(ClipboardItemRow::rebindSwipeable(*linkRow, text, rowOptions(0), {}));
    ASSERT_TRUE(waitUntil([&] { return rowOf(*witness).cachedLinkThumbnail().has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(rowOf(*linkRow).cachedLinkThumbnail().has_value());

    // An image's thumbnail, in a row and in a tile.
    const auto image = insert(ClipboardItemType::media, QStringLiteral("photo"));
    image->setMediaSubtypeRaw(QStringLiteral("image"));
    image->setMediaThumbnailData(png(Qt::red, {16, 9}));
    const auto other = insert(ClipboardItemType::media, QStringLiteral("another photo"));
    // This item has no thumbnail data, so its views stay on the symbol, and a picture showing up
    // there could only be the old item's.
    other->setMediaSubtypeRaw(QStringLiteral("image"));
    const auto imageRow = makeRow(image, 0);
    const auto imageTile = makeTile(image, 0);
    const auto tileWitness = makeTile(image, 1);
    ASSERT_TRUE(ClipboardItemRow::rebindSwipeable(*imageRow, other, rowOptions(0), {}));
    imageTile->rebind(other, false, {});
    placeTile(*imageTile, 0);
    // Taken from a tile made for the new item, as the standard for the rebound one. The temporary
    // tile lives until the end of this statement, and the grabbed image is independent of it.
    const QImage otherTile = picture(*makeTile(other, 0));
    // Red in the witness tile shows that the old image has been decoded and delivered. Events are
    // then processed once more, so that a delivery still queued would show in the checks.
    ASSERT_TRUE(waitUntil([&] { return shows(picture(*tileWitness), Qt::red); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowOf(*imageRow).content().preview.kind, RowContent::Preview::Kind::symbol);
    EXPECT_EQ(picture(*imageTile), otherTile);
}

TEST_F(ItemViewRebindTest, AViewOutOfUseEndsItsItemsPreviewThoughItStaysShown)
{
    ShownPreview preview;
    // The presenter is shared by all views and this one is a local object, so it is uninstalled at
    // the end of the test before it goes out of scope.
    PreviewPresenter::install(&preview);
    const auto item = insert(ClipboardItemType::text, QStringLiteral("previewed"));
    const auto wrapper = makeRow(item, 0);
    rowOf(*wrapper).openHoverPreview();
    ASSERT_EQ(preview.shown, item->id());
    // The wrapper stays shown, so it is the change of use and not a hide event that has to end the
    // preview.
    rowOf(*wrapper).setInUse(false);
    EXPECT_FALSE(preview.shown);

    const auto tile = makeTile(item, 0);
    // Opens the preview through the presenter directly, as if it had been shown for the tile's
    // item, with no content to dispose of.
    PreviewPresenter::current().show(item->id(), nullptr, {});
    tile->setInUse(false);
    EXPECT_FALSE(preview.shown);
    PreviewPresenter::install(nullptr);
}
