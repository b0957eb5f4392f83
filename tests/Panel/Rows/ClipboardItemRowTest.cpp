/*
 * Exercises a ClipboardItemRow from outside: a test inserts an item through the fixture, makeRow()
 * builds and shows a row for it, and the checks read the row's content(), flags, glyph rects,
 * height or grabbed pixels. Decoding, code lines and highlighting finish later, so those tests
 * wait with waitUntil() before they look. Fades are stepped by a fake frame clock, which stands
 * before the row it drives. The last two tests compare images drawn with the shared row image
 * cache filled and with it emptied, to show that keeping images changes no pixel.
 */
#include "RowFixture.h"

#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/ItemNumberBadge.h"
#include "Panel/Rows/RowImageCache.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "support/FakeFrameClock.h"
#include "support/OnBattery.h"
#include "support/SignalCounter.h"

#include <QAccessible>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Whether any pixel of the area has the colour (within a small tolerance).
bool areaShows(const QImage& image, const QRect& area, QColor color)
{
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <= and
    // not <. QRect(12, y, 20, 4) covers x from 12 to 31. An empty area runs no pass and gives
    // false. The area has to lie inside the image, as pixelColor() has no valid colour to give
    // outside it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may be off by at most 7, and all three must match in the same pixel.
            // For #1E90FF, which is 30, 144, 255, a red of 23 to 37 passes. Alpha is not compared.
            if (std::abs(c.red() - color.red()) < 8 && std::abs(c.green() - color.green()) < 8
                && std::abs(c.blue() - color.blue()) < 8)
                return true;
        }
    return false;
}

} // namespace

// Adds one helper to the fixture, so that each test gets a row at the same width, laid out and
// shown, and only states the options or actions it cares about.
class ClipboardItemRowTest : public RowFixture {
protected:
    std::unique_ptr<ClipboardItemRow> makeRow(const std::shared_ptr<ClipboardItem>& item,
        ClipboardItemRow::Options options = {}, ClipboardItemRow::Actions actions = {})
    {
        // Options and actions come in by value and are moved on, so a caller's own copies stay as
        // they were and can serve for several rows. The height depends on the width and on the
        // item, so it is asked of the finished row before the row is shown.
        auto row = std::make_unique<ClipboardItemRow>(rowServices(), item, std::move(options), std::move(actions));
        row->resize(320, row->heightForWidth(320));
        row->show();
        return row;
    }
};

TEST_F(ClipboardItemRowTest, EachKindShowsItsOwnParts)
{
    auto text = insert(ClipboardItemType::text, QStringLiteral("Buy oat milk"));
    auto color = insert(ClipboardItemType::color, QStringLiteral("#1E90FF"));
    color->setColorHex(QStringLiteral("#1E90FF"));
    auto files = insert(ClipboardItemType::file);
    files->setFileURLString(QStringLiteral("file:///nowhere/a.txt"));
    files->setAdditionalFileURLStrings(QStringList{QStringLiteral("file:///nowhere/b.txt")});
    auto bare = insert(ClipboardItemType::text);

    const auto textRow = makeRow(text);
    EXPECT_EQ(textRow->content().variant, RowLook::Variant::other);
    EXPECT_EQ(textRow->content().title, QStringLiteral("Buy oat milk"));
    EXPECT_EQ(textRow->content().preview.symbol, QStringLiteral("text.alignleft"));
    // The temporary row lives until the end of the full statement, so its content can be read here
    // without keeping the row.
    EXPECT_EQ(makeRow(bare)->content().title, QStringLiteral("Unknown"));

    const auto colorRow = makeRow(color);
    // The kind is asserted, not just expected, because looking for the swatch's colour makes sense
    // only when the row has a swatch.
    ASSERT_EQ(colorRow->content().preview.kind, RowContent::Preview::Kind::swatch);
    const QImage picture = colorRow->grab().toImage();
    const qreal side = RowLook::previewSide(false);
    // Looks at a strip four pixels high across the vertical middle, starting at x = 12 and ending
    // short of the preview's side, so the swatch's edges do not matter. The positions are image
    // pixels, which equal widget coordinates at a device pixel ratio of 1.
    EXPECT_TRUE(areaShows(picture, QRect(12, picture.height() / 2 - 2, int(side) - 8, 4), QColor("#1E90FF")));

    const auto filesRow = makeRow(files);
    EXPECT_TRUE(filesRow->content().titleMedium);
    // Neither file exists any more.
    EXPECT_EQ(filesRow->content().title, QStringLiteral("0 Items"));
}

TEST_F(ClipboardItemRowTest, ALinkRowShowsTitleAddressAndItsThumbnailOnceDecoded)
{
    auto link = insert(ClipboardItemType::link, QStringLiteral("https://www.example.org/a/b"));
    link->setLinkThumbnailData(png(QColor("#FF00FF")));
    auto untitled = insert(ClipboardItemType::link, QStringLiteral("not a url"));

    const auto row = makeRow(link);
    EXPECT_EQ(row->content().linkTitle, QStringLiteral("example.org"));
    EXPECT_EQ(row->content().linkAddress, QStringLiteral("example.org/a/b"));
    // The thumbnail is not there as soon as the row is made, so the test waits for it. A failed
    // wait ends the test, since the grab below would have no magenta to find.
    ASSERT_TRUE(waitUntil([&] { return row->cachedLinkThumbnail().has_value(); }));
    const QImage picture = row->grab().toImage();
    EXPECT_TRUE(areaShows(picture, QRect(12, picture.height() / 2 - 2, 20, 4), QColor("#FF00FF")));
    // Cached under the row item's own key, so the next row starts with it.
    EXPECT_TRUE(rowServices().images->cached(ImageCacheService::imageKey(QStringLiteral("link_"), link->id())));

    link->setLinkTitle(QStringLiteral("A fetched title"));
    // The same row takes up the fetched title after itemDidChange(), and the title now wins over
    // the host.
    row->itemDidChange();
    EXPECT_EQ(row->content().linkTitle, QStringLiteral("A fetched title"));
    EXPECT_EQ(makeRow(untitled)->content().linkTitle, QStringLiteral("Link"));
}

TEST_F(ClipboardItemRowTest, AThumbnailFetchedLaterReachesARowOnScreen)
{
    auto link = insert(ClipboardItemType::link, QStringLiteral("https://example.org"));
    const auto row = makeRow(link);
    // Lets queued work run first, so that the empty thumbnail below means there was nothing to
    // load and not that loading had yet to start.
    QCoreApplication::processEvents();
    EXPECT_FALSE(row->cachedLinkThumbnail());
    link->setLinkThumbnailData(png(Qt::yellow));
    row->itemDidChange();
    EXPECT_TRUE(waitUntil([&] { return row->cachedLinkThumbnail().has_value(); }));
}

TEST_F(ClipboardItemRowTest, ACodeRowCutsItsLinesOffTheGuiThreadAndHighlightsThem)
{
    auto code = insert(ClipboardItemType::code, QStringLiteral("int main() {\n\t  return 0;\n}\n"));
    const auto row = makeRow(code);
    // The text has three newlines, the last one at its end. The expected count is 3, so the empty
    // piece after the final newline is not kept as a line.
    ASSERT_TRUE(waitUntil([&] { return row->truncatedLines().size() == 3; }));
    EXPECT_EQ(code->cachedTruncatedLines(), row->truncatedLines()) << "the lines are kept on the item";
    // Highlighting arrives after the lines do, so it needs its own wait. The size is tested first
    // because the two lines are indexed after it. Only the first two lines are asked to be
    // highlighted; the lone closing brace is left out of the condition.
    ASSERT_TRUE(waitUntil([&] {
        const auto& lines = row->content().codeLines;
        return lines.size() == 3 && !lines[0].rest.isPlain() && !lines[1].rest.isPlain();
    }));
    const auto& lines = row->content().codeLines;
    // The second line begins with a tab and two spaces: 4 + 2 gives the six spaces expected. The
    // indent is held apart from the rest, so rest.text() starts at "return".
    EXPECT_EQ(lines[1].shownIndent, QStringLiteral("      ")) << "a tab is four spaces";
    EXPECT_EQ(lines[1].rest.text(), QStringLiteral("return 0;"));
    EXPECT_TRUE(lines[0].shownIndent.isEmpty());

    // A later row of the item starts with the lines and the highlighting.
    const int calls = int(fake.calls.size());
    // The call count is taken before this row is made and compared after the event loop has run,
    // so a second highlighting request would show up whether it came at once or from a queued
    // event.
    const auto again = makeRow(code);
    ASSERT_EQ(again->content().codeLines.size(), 3);
    EXPECT_FALSE(again->content().codeLines[0].rest.isPlain());
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.calls.size(), calls);

    ClipboardItemRow::Options compact;
    compact.compact = true;
    // The same item yields three lines in a full row and one in a compact row, though the lines
    // kept on the item are already there.
    EXPECT_EQ(makeRow(code, compact)->content().codeLines.size(), 1);
}

TEST_F(ClipboardItemRowTest, TheRowWatchesOnlyItsOwnSelectionFlags)
{
    PanelSelectionState selection;
    auto first = insert(ClipboardItemType::text, QStringLiteral("one"));
    auto second = insert(ClipboardItemType::text, QStringLiteral("two"));
    // Both rows point at one selection object and differ only in their index. The selection is
    // declared before the rows, so it is destroyed after them and their pointer stays valid.
    const auto options = [&](int index) {
        ClipboardItemRow::Options o;
        o.selection = &selection;
        o.itemIndex = index;
        return o;
    };
    const auto a = makeRow(first, options(0));
    const auto b = makeRow(second, options(1));

    selection.selectByHover(0, 0, first->id());
    EXPECT_TRUE(a->flags().hoverActionsShown());
    EXPECT_FALSE(b->flags().isKeyboardSelected);
    EXPECT_FALSE(a->deleteGlyphRect().isEmpty()) << "a hovered unpinned row offers delete";

    // The keys go to index 1, so the first row must lose its highlight and the second gain it. The
    // hover before it matched the first row by index and item id; this call names no item, only a
    // place.
    selection.selectByKeyboard(0, 1);
    EXPECT_FALSE(a->flags().isKeyboardSelected);
    EXPECT_TRUE(b->flags().isKeyboardSelected);
    EXPECT_TRUE(b->flags().isKeyboardNavigating);
    EXPECT_FALSE(b->flags().hoverActionsShown()) << "keyboard selection shows no hover glyphs";
    EXPECT_TRUE(b->deleteGlyphRect().isEmpty());
}

TEST_F(ClipboardItemRowTest, ARowMovedToAnotherPlaceFollowsThatPlacesKeyAndBadgeAndKeepsItsHover)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("moves up"));
    PanelSelectionState selection;
    ClipboardItemRow::Options options;
    options.selection = &selection;
    options.itemIndex = 5;
    const auto row = makeRow(item, options);
    selection.selectByHover(0, 5, item->id());
    ASSERT_TRUE(row->flags().hoverActionsShown());
    ASSERT_EQ(row->numberBadge(), nullptr);

    // A search drops the items above it: the row now stands third.
    row->setItemIndex(2, 3);
    EXPECT_TRUE(row->flags().hoverActionsShown()) << "the hover follows the item, not the place";
    ASSERT_NE(row->numberBadge(), nullptr);
    EXPECT_EQ(row->numberBadge()->number(), 3);
    selection.selectByKeyboard(0, 5);
    EXPECT_FALSE(row->flags().isKeyboardSelected) << "the old place's key no longer reaches it";
    selection.selectByKeyboard(0, 2);
    EXPECT_TRUE(row->flags().isKeyboardNavigating);

    // The keys still stand at place 2 here. Moving the row to place 12 therefore has to drop the
    // flag with no new call on the selection.
    row->setItemIndex(12, std::nullopt);
    EXPECT_EQ(row->numberBadge(), nullptr) << "past the ninth place there is no badge";
    EXPECT_FALSE(row->flags().isKeyboardSelected);
    // With no place at all, even a key selection of 12, the place the row held last, must pass it
    // by.
    row->setItemIndex(std::nullopt, std::nullopt);
    selection.selectByKeyboard(0, 12);
    EXPECT_FALSE(row->flags().isKeyboardSelected) << "without a place no key reaches it";
}

TEST_F(ClipboardItemRowTest, ClicksChooseTheItemOrDeleteIt)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("click me"));
    int selected = 0;
    int deleted = 0;
    ClipboardItemRow::Actions actions;
    actions.onSelect = [&] { ++selected; };
    actions.onDelete = [&] { ++deleted; };
    const auto row = makeRow(item, {}, actions);
    // This row was given no selection object, so the hover is set by hand. It must come before the
    // click: an unpinned row has a delete glyph to aim at only while hovered.
    row->setSelectionFlags(true, false);

    // A click on the glyph must not count as choosing the row too, hence the check that selected
    // is still 0. The next click lands at x = 20, on the row's body, and chooses it.
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, row->deleteGlyphRect().center().toPoint());
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(selected, 0);
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    EXPECT_EQ(selected, 1);

    row->setSwipeFlags(true, false);
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    EXPECT_EQ(selected, 1) << "a swiped-open row is not chosen by a click";
}

TEST_F(ClipboardItemRowTest, PinnedRowsShowTheirPinTheirLabelAndTheMenuOnHover)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("pinned"));
    item->setIsPinned(true);
    item->setPinnedLabel(QStringLiteral("work"));
    const auto row = makeRow(item);
    EXPECT_TRUE(row->content().pinned);
    EXPECT_EQ(row->content().label, QStringLiteral("work"));
    EXPECT_TRUE(row->menuButtonRect().isEmpty());
    // Hover brings out the menu button on a pinned row where an unpinned one gets the delete
    // glyph, so one of the two rects is filled and the other empty.
    row->setSelectionFlags(true, false);
    EXPECT_TRUE(row->showPinnedMenu());
    EXPECT_FALSE(row->menuButtonRect().isEmpty());
    EXPECT_TRUE(row->deleteGlyphRect().isEmpty());

    // An optimistic unpin shows the row unpinned before the store has it.
    ClipboardItemRow::Options unpinned;
    // The item itself stays pinned. The option overrides it for this row, both in the content and
    // in which glyph the hover brings.
    unpinned.effectiveIsPinned = false;
    const auto optimistic = makeRow(item, unpinned);
    EXPECT_FALSE(optimistic->content().pinned);
    optimistic->setSelectionFlags(true, false);
    EXPECT_FALSE(optimistic->deleteGlyphRect().isEmpty());

    // A label and its chip make the row taller than one without.
    auto plain = insert(ClipboardItemType::text, QStringLiteral("pinned"));
    plain->setIsPinned(true);
    // Both rows are pinned, show the same text and have the same width, so the label is what makes
    // the difference in height.
    EXPECT_GT(row->heightForWidth(320), makeRow(plain)->heightForWidth(320));
}

TEST_F(ClipboardItemRowTest, RowsFollowTheTextSize)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("size"));
    const auto row = makeRow(item);
    const int regular = row->heightForWidth(320);
    // The size changes while the row exists, so the second height shows that the row does not hold
    // on to the one it gave before.
    settings.setFontSize(10);
    EXPECT_LT(row->heightForWidth(320), regular);
    // Never shorter than the least content height plus its insets.
    EXPECT_GE(row->heightForWidth(320), settings.minRowContentHeight() + 2 * 5);
}

TEST_F(ClipboardItemRowTest, TheHeightFollowsAChangeOfTheShownItem)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("pinned"));
    item->setIsPinned(true);
    const auto row = makeRow(item);
    const int plain = row->heightForWidth(320);
    // Asking twice guards against a height that changes with the asking. The checks below guard
    // the other side: a height remembered from before must not outlive a change of the label,
    // though no itemDidChange() is called here.
    EXPECT_EQ(row->heightForWidth(320), plain) << "asked again, the same";

    // A label given while the row is shown adds its chip, as in a row made with it.
    item->setPinnedLabel(QStringLiteral("work"));
    const int labelled = row->heightForWidth(320);
    EXPECT_GT(labelled, plain);
    auto made = insert(ClipboardItemType::text, QStringLiteral("pinned"));
    made->setIsPinned(true);
    made->setPinnedLabel(QStringLiteral("work"));
    EXPECT_EQ(makeRow(made)->heightForWidth(320), labelled);
    item->setPinnedLabel(std::nullopt);
    EXPECT_EQ(row->heightForWidth(320), plain);
}

TEST_F(ClipboardItemRowTest, TheMenuButtonFadesInAndOutWithTheHoverOverAFifthOfASecond)
{
    FakeFrameClock clock;
    auto item = insert(ClipboardItemType::text, QStringLiteral("a pinned text long enough to reach the corner glyphs"));
    item->setIsPinned(true);
    const auto row = makeRow(item);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row.get()));
    row->setSelectionFlags(true, false);
    EXPECT_EQ(row->menuButtonOpacity(), 0);
    // The fade lasts 200 ms, so 100 ms is half way. The wide bounds of 0.3 and 0.7 leave room for
    // an easing curve. Another 150 ms makes 250 in all, past the end, where the opacity must be
    // exactly 1.
    clock.frameAfter(100ms);
    EXPECT_GT(row->menuButtonOpacity(), 0.3);
    EXPECT_LT(row->menuButtonOpacity(), 0.7);
    clock.frameAfter(150ms);
    EXPECT_EQ(row->menuButtonOpacity(), 1);

    // The state switches at once and only the drawing lags: the button's rect is empty while its
    // opacity is still on the way down to 0.
    row->setSelectionFlags(false, false);
    EXPECT_FALSE(row->showPinnedMenu());
    EXPECT_TRUE(row->menuButtonRect().isEmpty()); // takes no click while it fades out
    clock.frameAfter(100ms);
    EXPECT_GT(row->menuButtonOpacity(), 0.3);
    EXPECT_LT(row->menuButtonOpacity(), 0.7);
    clock.frameAfter(150ms);
    EXPECT_EQ(row->menuButtonOpacity(), 0);
}

TEST_F(ClipboardItemRowTest, OnBatteryTheMenuButtonShowsAtOnce)
{
    FakeFrameClock clock;
    const OnBattery battery;
    auto item = insert(ClipboardItemType::text, QStringLiteral("pinned"));
    item->setIsPinned(true);
    const auto row = makeRow(item);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row.get()));
    // The frame clock is never stepped in this test, so an opacity of 1 can only come from a
    // switch without a fade.
    row->setSelectionFlags(true, false);
    EXPECT_EQ(row->menuButtonOpacity(), 1);
}

TEST_F(ClipboardItemRowTest, AnOpenedCodeRowsFillGlidesOverAFewFramesOthersSwitchAtOnce)
{
    FakeFrameClock clock;
    const auto code = makeRow(insert(ClipboardItemType::code, QStringLiteral("int main() { return 0; }")));
    const auto text = makeRow(insert(ClipboardItemType::text, QStringLiteral("plain words")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(code.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(text.get()));
    // A point of the card clear of its content and border.
    const auto cardAt = [](ClipboardItemRow& row) {
        return row.grab().toImage().pixelColor(row.width() - 20, row.height() - 4);
    };
    // Each row's closed colour is taken from its own picture, so the test needs no fixed colours
    // and holds under any theme.
    const QColor codeShut = cardAt(*code);
    const QColor textShut = cardAt(*text);

    code->setSwipeFlags(true, false);
    text->setSwipeFlags(true, false);
    // Before any frame has passed the code row must still have its closed colour, while the text
    // row has already changed.
    EXPECT_EQ(cardAt(*code), codeShut);
    EXPECT_NE(cardAt(*text), textShut);
    // The first step ends at 75 ms and the second at 175 ms. The colour in between has to differ
    // from both ends, which a plain switch at either step could not give.
    clock.frameAfter(75ms);
    const QColor between = cardAt(*code);
    clock.frameAfter(100ms);
    const QColor codeOpen = cardAt(*code);
    EXPECT_NE(codeOpen, codeShut);
    EXPECT_NE(between, codeShut);
    EXPECT_NE(between, codeOpen);
}

TEST_F(ClipboardItemRowTest, ARowNamesItsLabelAndTextForAScreenReader)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("water the plants\nbefore noon"));
    item->setIsPinned(true);
    item->setPinnedLabel(QStringLiteral("home"));
    const auto row = makeRow(item);
    // The label comes first, followed by a colon, and the line break in the text is read as a
    // space. The 500 letters further down show that a name is cut at 200 characters.
    EXPECT_EQ(row->accessibleName(), QStringLiteral("home: water the plants before noon"));
    EXPECT_EQ(row->accessibleDescription(), QStringLiteral("Pinned"));
    QAccessibleInterface* listed = QAccessible::queryAccessibleInterface(row.get());
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->role(), QAccessible::ListItem);
    EXPECT_EQ(listed->text(QAccessible::Name), row->accessibleName());

    const auto plain = makeRow(insert(ClipboardItemType::text, QString(500, u'x')));
    EXPECT_EQ(plain->accessibleName().size(), 200);
    EXPECT_TRUE(plain->accessibleDescription().isEmpty());
}

TEST_F(ClipboardItemRowTest, TheRelativeTimeIsWorkedOutOnlyWhileTheDiagnosticsLineShowsIt)
{
    const auto item = insert(ClipboardItemType::text, QStringLiteral("an hour old"));
    item->setTimestamp(QDateTime::currentDateTimeUtc().addSecs(-3600));
    const auto row = makeRow(item);
    EXPECT_TRUE(row->cachedTimestamp().isEmpty()) << "shown without the diagnostics line, no time is formatted";
    EXPECT_FALSE(row->content().diagnostics);

    // The row is already made and gets no call of its own here; turning the setting on must reach
    // it and fill in the time.
    settings.setDebugShowTimestamps(true);
    ASSERT_FALSE(row->cachedTimestamp().isEmpty()) << "turned on while the row shows";
    EXPECT_EQ(row->content().diagnostics, row->cachedTimestamp());

    const auto later = makeRow(item);
    EXPECT_EQ(later->content().diagnostics, row->cachedTimestamp()) << "a row shown with the line on has it at once";
}

TEST_F(ClipboardItemRowTest, ARowOfAnItemShownBeforeDrawsWhatARowPaintedAnewDraws)
{
    const auto item = insert(ClipboardItemType::text, QStringLiteral("Buy oat milk"));
    // The cache belongs to the row services and outlives the rows, so an image left by a row that
    // is gone can be found by the next row of the same item.
    RowImageCache& kept = *rowServices().rowImages;
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 44));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    const std::function<void(ClipboardItemRow&)> asMade = [](ClipboardItemRow&) {};
    // The row dies when this returns, so two calls share nothing but the item and the cache. The
    // change is made after the row is shown and before it is grabbed.
    const auto grabbed = [&](const std::function<void(ClipboardItemRow&)>& change) {
        const auto row = makeRow(item);
        change(*row);
        return row->grab().toImage();
    };
    const auto paintedAnew = [&](const std::function<void(ClipboardItemRow&)>& change) {
        kept.clear();
        return grabbed(change);
    };
    // The row function is applied to every row drawn for the step, while the item function runs
    // once on the shared item, between filling the cache and drawing from it.
    struct Case {
        const char* change;
        std::function<void(ClipboardItemRow&)> row;
        std::function<void()> item;
    };
    const Case cases[] = {
        {"none", asMade, [] {}},
        {"the theme", [&](ClipboardItemRow& row) { row.setPalette(dark); }, [] {}},
        {"the width", [](ClipboardItemRow& row) { row.resize(240, row.heightForWidth(240)); }, [] {}},
        {"the item's label", asMade,
            [&] {
                item->setIsPinned(true);
                item->setPinnedLabel(QStringLiteral("home"));
            }},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.change);
        kept.clear();
        // The label step alters the item that all steps share, so each step first puts it back to
        // unpinned and without a label. The plain row then leaves exactly one image, the one that
        // could wrongly be reused after the change.
        item->setIsPinned(false);
        item->setPinnedLabel(std::nullopt);
        grabbed(asMade);
        ASSERT_EQ(kept.count(), 1) << "the row's content image is kept for its item";
        step.item();
        // This picture must be taken first, while the old image is still kept. paintedAnew()
        // empties the cache, and after that there would be nothing stale left to catch.
        const QImage shown = grabbed(step.row);
        EXPECT_EQ(shown, paintedAnew(step.row));
    }
}

TEST_F(ClipboardItemRowTest, ARowBoundToAnotherItemAndBackDrawsWhatRowsPaintedAnewForThemDraw)
{
    const auto first = insert(ClipboardItemType::text, QStringLiteral("Buy oat milk"));
    const auto second = insert(ClipboardItemType::text, QStringLiteral("Call the plumber about the sink"));
    RowImageCache& kept = *rowServices().rowImages;
    const auto paintedAnew = [&](const std::shared_ptr<ClipboardItem>& item) {
        kept.clear();
        return makeRow(item)->grab().toImage();
    };
    // Both reference pictures come from an empty cache. It is emptied once more afterwards, so the
    // count of 2 below comes from the rows made next.
    const QImage firstAnew = paintedAnew(first);
    const QImage secondAnew = paintedAnew(second);
    kept.clear();

    const auto row = makeRow(first);
    ASSERT_EQ(row->grab().toImage(), firstAnew);
    makeRow(second)->grab(); // both items' images kept now
    ASSERT_EQ(kept.count(), 2);
    // The row starts on the first item, so this order takes it away, back and away again, each
    // time with both images in the cache. The pointers are compared to pick the right reference
    // picture.
    for (const auto& item : {second, first, second}) {
        row->rebind(item, {}, {});
        EXPECT_EQ(row->grab().toImage(), item == first ? firstAnew : secondAnew);
    }
}
