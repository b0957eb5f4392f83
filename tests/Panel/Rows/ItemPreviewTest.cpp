/*
 * Checks which preview form a clipboard item gets and how that form looks once painted in a row.
 * The choice is tested by calling ItemPreview::of with a hand-made picture and context; the look
 * is tested by showing a real row in a window, waiting for its picture, and reading pixels from a
 * grab. The helpers share the pointer to the row shown last, so a test has to call shownRow before
 * square() or thumbnailShown(), and has to keep the returned window alive while it does. Fades run
 * on a fake frame clock that the test advances itself. The play badge's geometry and the border's
 * shading are tested last, without a row.
 */
#include "RowFixture.h"

#include "Model/ModifierKeyManager.h"
#include "Panel/Rows/ClipboardItemRow.h"
#include "Panel/Rows/ItemPreview.h"
#include "Panel/Rows/ThumbnailBorder.h"
#include "Panel/Rows/VideoPlayBadge.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Platform/Desktop/FileTypeIcon.h"
#include "support/FakeFrameClock.h"

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>

using namespace std::chrono_literals;

namespace {

using Kind = RowContent::Preview::Kind;

QImage filled(QColor color, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size and a format starts with undefined pixels, so the fill has to come
    // before the image is drawn or compared.
    image.fill(color);
    return image;
}

// Compares channel by channel and ignores alpha. With the default tolerance, #3CB371 (60, 179,
// 113) accepts a red value from 48 to 72, which leaves room for the rounding that scaling and
// blending bring.
bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

QPalette paletteFor(bool dark)
{
    QPalette palette;
    // The tests read this role back as the expected background, so the painted colour and the
    // expected one come from the same place.
    palette.setColor(QPalette::Window, dark ? QColor("#242424") : QColor("#F2F2F2"));
    palette.setColor(QPalette::WindowText, dark ? QColor("#F5F5F5") : QColor("#1A1A1A"));
    return palette;
}

// Shift as the modifier watcher sees it: a key event anywhere in the application.
void setShift(bool held)
{
    // Both events carry NoModifier, so what tells a press from a release is the event's type.
    // sendEvent delivers before it returns, so a test can check the row on its next line.
    QKeyEvent event(held ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(qApp, &event);
}

} // namespace

class ItemPreviewTest : public RowFixture {
protected:
    // Asks for the shared manager before the test body runs, so that it is there before the first
    // Shift event is sent.
    ItemPreviewTest() { ModifierKeyManager::shared(); }
    // The fixture is destroyed even when an ASSERT leaves the test early, so a held Shift does not
    // carry over into the next test.
    ~ItemPreviewTest() override { setShift(false); }

    std::shared_ptr<ClipboardItem> designElement(const QString& text)
    {
        auto item = insert(ClipboardItemType::text, text);
        // The HTML is what sets this item apart from plain text: it gives a text item the design
        // tile, and it makes the tile depend on Shift.
        item->setHtmlContent(QStringLiteral("<meta charset=\"utf-8\"><span data-buffer=\"\"></span>"));
        return item;
    }
    // A null subtype leaves the field unset, which is a case of its own. Whether thumbnail bytes
    // are stored matters before anything is decoded: a video with bytes waits on an empty square,
    // and one without them shows the film symbol.
    std::shared_ptr<ClipboardItem> media(const char* subtype, std::optional<QByteArray> thumbnail = std::nullopt)
    {
        auto item = insert(ClipboardItemType::media, QStringLiteral("clip"));
        if (subtype)
            item->setMediaSubtypeRaw(QString::fromLatin1(subtype));
        item->setMediaThumbnailData(thumbnail);
        return item;
    }
    std::shared_ptr<ClipboardItem> severalFiles()
    {
        auto item = insert(ClipboardItemType::file);
        item->setFileURLString(QStringLiteral("file:///nowhere/a.txt"));
        // A second URL is what makes the item a group; with the first alone it is previewed as a
        // single file.
        item->setAdditionalFileURLStrings(QStringList{QStringLiteral("file:///nowhere/b.txt")});
        return item;
    }
    // A row shown in a window of the given appearance, its thumbnail loaded.
    std::unique_ptr<QWidget> shownRow(const std::shared_ptr<ClipboardItem>& item, bool dark, bool compact = false)
    {
        auto window = std::make_unique<QWidget>();
        // A child widget without a palette of its own inherits this one, so the window's palette
        // decides whether the row is drawn light or dark.
        window->setPalette(paletteFor(dark));
        window->setAutoFillBackground(true);
        ClipboardItemRow::Options options;
        options.compact = compact;
        // The window becomes the row's parent and owns it. The raw pointer is therefore good as
        // long as the caller holds the returned window, and a second call points it at the newer
        // row.
        row = new ClipboardItemRow(rowServices(), item, options, {}, window.get());
        // The height follows from the width, so it is asked for first. There is no layout in the
        // window, which is why the row is then given the window's size by hand.
        window->resize(320, row->heightForWidth(320));
        row->resize(window->size());
        window->show();
        return window;
    }
    // The square of the preview in the row, on whole pixels.
    QRectF square() const
    {
        const qreal side = RowLook::previewSide(row->content().compact);
        const QMarginsF in = RowLook::contentInsets(RowLook::Variant::other, row->content().compact, false, 13);
        // Centres the square between the top and bottom insets. With insets of 8, a height of 49
        // and a side of 32, the middle is 8 + 33 / 2 = 24.5, the top edge comes to 8.5, and
        // rounding puts it at 9.
        const qreal middle = in.top() + (row->height() - in.top() - in.bottom()) / 2;
        return {in.left(), std::round(middle - side / 2), side, side};
    }

    // Waits for the row's thumbnail and lets its fade-in run to the end.
    bool thumbnailShown()
    {
        // Returns false when the wait runs out, so that the caller's ASSERT stops the test before
        // any pixel is read.
        if (!waitUntil([&] { return row->content().preview.kind == Kind::thumbnail; }))
            return false;
        // Runs a little past the fade's length, so that a frame falls after its end and the
        // opacity is exactly 1. For a picture that came from the cache there is no fade and this
        // changes nothing.
        frames.run(PreviewFadeIn::duration + 50ms);
        return row->content().preview.opacity == 1;
    }

    // Time for the fade passes when a test calls run, so the opacity holds still between two
    // checks however long the machine takes.
    FakeFrameClock frames;
    // Set by shownRow and owned by the window it returns; null until then.
    ClipboardItemRow* row = nullptr;
};

TEST_F(ItemPreviewTest, EachKindGetsItsForm)
{
    const QImage thumbnail = filled(Qt::red, {40, 30});
    const QImage folderIcon = filled(Qt::blue, {64, 64});
    auto files = severalFiles();
    auto singleFile = insert(ClipboardItemType::file);
    singleFile->setFileURLString(QStringLiteral("file:///nowhere/c.png"));
    auto goneFile = insert(ClipboardItemType::file);
    auto color = insert(ClipboardItemType::color, QStringLiteral("#336699"));
    color->setColorHex(QStringLiteral("#336699"));

    // One input and the form expected for it. The symbol stays empty for the forms that have none,
    // so the comparison also catches a symbol set where it does not belong.
    struct Case {
        const char* name;
        std::shared_ptr<ClipboardItem> item;
        std::optional<QImage> thumbnail;
        ItemPreview::Context context;
        Kind kind;
        QString symbol;
    };
    ItemPreview::Context plain;
    ItemPreview::Context shift;
    shift.shiftHeld = true;
    ItemPreview::Context withIcon;
    withIcon.fileManagerIcon = folderIcon;
    // Several rows pass a thumbnail that has to be ignored: a link keeps its symbol, and a group
    // of files shows its symbol or the icon from the context. An element whose text is just "Figma
    // Element" keeps the design tile under Shift, unlike the one with the text "Card". Later
    // checks refer to these rows by index, so a new row belongs at the end.
    const std::vector<Case> cases{
        {"text", insert(ClipboardItemType::text, QStringLiteral("a")), {}, plain, Kind::symbol, "text.alignleft"},
        {"text with html", designElement(QStringLiteral("Card")), {}, plain, Kind::design, {}},
        {"text with html, shift", designElement(QStringLiteral("Card")), {}, shift, Kind::symbol, "text.alignleft"},
        {"element without text, shift", designElement(QStringLiteral("Figma Element")), {}, shift, Kind::design, {}},
        {"link", insert(ClipboardItemType::link, QStringLiteral("https://a.org")), thumbnail, plain, Kind::symbol, "link"},
        {"code", insert(ClipboardItemType::code, QStringLiteral("x()")), {}, plain, Kind::symbol,
            "chevron.left.forwardslash.chevron.right"},
        {"colour", color, {}, plain, Kind::swatch, {}},
        {"colour unreadable", insert(ClipboardItemType::color, QStringLiteral("?")), {}, plain, Kind::symbol,
            "paintpalette"},
        {"files, no icon", files, thumbnail, plain, Kind::symbol, "on.my.ipad"},
        {"files with icon", files, thumbnail, withIcon, Kind::thumbnail, {}},
        {"file with thumbnail", singleFile, thumbnail, plain, Kind::thumbnail, {}},
        {"file waiting", singleFile, {}, plain, Kind::empty, {}},
        {"file gone", goneFile, {}, plain, Kind::symbol, "doc"},
        {"video", media("video", png(Qt::red, {16, 9})), thumbnail, plain, Kind::thumbnail, {}},
        {"video waiting", media("video", png(Qt::red, {16, 9})), {}, plain, Kind::empty, {}},
        {"video without data", media("video"), {}, plain, Kind::symbol, "film"},
        {"audio", media("audio"), {}, plain, Kind::symbol, "music.note"},
        {"no subtype", media(nullptr), {}, plain, Kind::symbol, "photo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RowContent::Preview preview = ItemPreview::of(*c.item, c.thumbnail, c.context);
        EXPECT_EQ(preview.kind, c.kind);
        EXPECT_EQ(preview.symbol, c.symbol);
    }

    // A group of files: the icon fills the square, enlarged, without shading.
    const RowContent::Preview icon = ItemPreview::of(*files, thumbnail, withIcon);
    // The context's blue icon is expected here although the red thumbnail was passed as well.
    EXPECT_EQ(icon.image, folderIcon);
    EXPECT_TRUE(icon.fill);
    EXPECT_EQ(icon.scale, 1.25);
    EXPECT_FALSE(icon.bordered);
    // A thumbnail is fitted and shaded; only a video's gets the play badge.
    const RowContent::Preview fileThumb = ItemPreview::of(*singleFile, thumbnail, plain);
    EXPECT_FALSE(fileThumb.fill);
    EXPECT_TRUE(fileThumb.bordered);
    EXPECT_FALSE(fileThumb.playBadge);
    // Index 13 is the "video" row of the table, counted from 0.
    EXPECT_TRUE(ItemPreview::of(*cases[13].item, thumbnail, plain).playBadge);
    EXPECT_FALSE(ItemPreview::of(*media("image", png(Qt::red, {4, 4})), thumbnail, plain).playBadge);
    EXPECT_FALSE(ItemPreview::of(*media(nullptr, png(Qt::red, {4, 4})), thumbnail, plain).playBadge);

    // Only text that carries HTML changes with Shift.
    EXPECT_TRUE(ItemPreview::readsShift(*cases[1].item));
    // Rows 0 and 1 are both text items, one without HTML and one with it, so the HTML alone makes
    // the difference.
    EXPECT_FALSE(ItemPreview::readsShift(*cases[0].item));
    EXPECT_FALSE(ItemPreview::readsShift(*files));
}

TEST_F(ItemPreviewTest, TheDesignTileShowsItsPictureAndGivesWayToTheTextTileWhileShiftIsHeld)
{
    ASSERT_FALSE(ItemPreview::designIcon().isNull()) << "the tile's picture is in the resource folder";
    auto item = designElement(QStringLiteral("Button / Primary"));
    const auto window = shownRow(item, true);
    ASSERT_EQ(row->content().preview.kind, Kind::design);
    // The picture's anchors are orange; they show inside the square.
    const QImage picture = row->grab().toImage();
    // Both loop conditions test the flag, so the search ends at the first match. The tolerance of
    // 30 lets through anchor pixels that scaling has blended with their surroundings: for #F2994A
    // (242, 153, 74) it takes green from 123 to 183.
    bool orange = false;
    const QRect area = square().toAlignedRect();
    for (int y = area.top(); y <= area.bottom() && !orange; ++y)
        for (int x = area.left(); x <= area.right() && !orange; ++x)
            orange = near(picture.pixelColor(x, y), QColor("#F2994A"), 30);
    EXPECT_TRUE(orange);

    // No wait is needed before the checks: the key event is handled inside the call, and the row
    // has changed its content by the time it returns.
    setShift(true);
    EXPECT_EQ(row->content().preview.kind, Kind::symbol) << "the row redraws when Shift goes down";
    EXPECT_EQ(row->content().preview.symbol, QStringLiteral("text.alignleft"));
    setShift(false);
    EXPECT_EQ(row->content().preview.kind, Kind::design);
}

TEST_F(ItemPreviewTest, AVideoThumbnailCarriesThePlayBadgeAtThePicturesCorner)
{
    auto item = media("video", png(QColor("#3CB371"), {160, 90}));
    const auto window = shownRow(item, false);
    ASSERT_TRUE(thumbnailShown());
    EXPECT_TRUE(row->content().preview.playBadge);
    const QImage picture = row->grab().toImage();
    const QRectF slot = square();
    // The layout is relative to the slot, so the circle has to be moved by the slot's corner to be
    // found in the row. In a slot of 32 the 16:9 picture lies at y 7 to 25, and the circle starts
    // at x 17.5 and y 10.5 with a width of 13.
    const VideoPlayBadge::Layout badge = VideoPlayBadge::layout(slot.width(), {160, 90});
    const QRectF circle = badge.circle.translated(slot.topLeft());
    // Dark at the circle's rim, white at the symbol, green picture beside it.
    EXPECT_LT(picture.pixelColor(QPointF(circle.left() + 2.5, circle.center().y()).toPoint()).lightness(), 100);
    // The rim is probed 2.5 in from the left. In a slot of 32 that is x = 20, still left of the
    // symbol, which is 6.5 wide around x = 24. The green probe at x = 6 lies well clear of the
    // circle.
    EXPECT_GT(picture.pixelColor(circle.center().toPoint()).lightness(), 200);
    EXPECT_TRUE(near(picture.pixelColor(QPointF(slot.left() + 6, slot.center().y()).toPoint()), QColor("#3CB371")));
}

TEST_F(ItemPreviewTest, ThumbnailsAreShadedByAppearanceAndTheFileManagerIconIsNot)
{
    // A square picture fills the whole preview square.
    auto file = media("image", png(QColor("#3CB371"), {64, 64}));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto window = shownRow(file, dark);
        // The item is the same in both rounds, so the second row may find its picture in the
        // cache. The helper covers both cases, as it ends with an opacity of 1 either way.
        ASSERT_TRUE(thumbnailShown());
        const QImage picture = row->grab().toImage();
        const QColor background = paletteFor(dark).color(QPalette::Window);
        // The pixels just outside the square.
        const QRect at = square().toRect();
        // QRect::bottom() and right() name the last pixel inside, so adding 1 gives the first one
        // outside. For a square from 8 with a side of 32, bottom() is 39 and the probe reads 40.
        const QColor below = picture.pixelColor(at.center().x(), at.bottom() + 1);
        const QColor above = picture.pixelColor(at.center().x(), at.top() - 1);
        const QColor right = picture.pixelColor(at.right() + 1, at.center().y());
        const QColor left = picture.pixelColor(at.left() - 1, at.center().y());
        // The dark background has a lightness of 36, so each edge has to exceed 46. The light one
        // has 242, so the lower edge has to fall below 222 while the other sides need only be
        // darker than the background.
        if (dark) {
            // A hairline of the (light) primary colour on every side.
            for (const QColor& edge : {below, above, right, left})
                EXPECT_GT(edge.lightness(), background.lightness() + 10);
        } else {
            // A darker lower edge, and a faint halo even above and to the sides.
            EXPECT_LT(below.lightness(), background.lightness() - 20);
            EXPECT_GT(above.lightness(), below.lightness() + 10);
            for (const QColor& edge : {above, right, left})
                EXPECT_LT(edge.lightness(), background.lightness());
        }
    }

    // The group-of-files icon fills the square to its edge and casts nothing.
    RowContent content;
    content.preview.kind = Kind::thumbnail;
    // Twice as wide as high, so that filling and fitting differ: fitted into a square of 32 it
    // would be 16 high and leave 8 clear above and below.
    content.preview.image = filled(Qt::blue, {64, 32});
    content.preview.fill = true;
    content.preview.scale = 1.25;
    content.preview.bordered = false;
    content.primary = Qt::black;
    content.title = QStringLiteral("2 Items");
    QImage canvas(320, content.height(320), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    content.paint(painter, 320);
    // Painting has to be finished before the canvas is read.
    painter.end();
    const qreal side = RowLook::previewSide(false);
    const QMarginsF in = RowLook::contentInsets(RowLook::Variant::other, false, false, content.fontSize);
    // The same centring as in square(), written for a canvas instead of a row and without the
    // rounding.
    const QRectF slot(in.left(), (canvas.height() - in.top() - in.bottom() - side) / 2 + in.top(), side, side);
    EXPECT_EQ(canvas.pixelColor(QPointF(slot.left() + 3, slot.center().y()).toPoint()), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(QPointF(slot.center().x(), slot.top() + 1.5).toPoint()), QColor(Qt::blue))
        << "a wide picture covers the square's full height, where a fitted one would not";
    EXPECT_EQ(canvas.pixelColor(QPointF(slot.center().x(), slot.bottom() + 1).toPoint()), QColor(Qt::white));
    EXPECT_TRUE(near(canvas.pixelColor(int(slot.left()), int(slot.top())), Qt::white, 40)) << "cut to the rounded square";
}

TEST_F(ItemPreviewTest, AThumbnailThatArrivesLaterFadesInAndOneAlreadyCachedDoesNot)
{
    auto item = media("image", png(QColor("#3CB371"), {64, 64}));
    const auto window = shownRow(item, false);
    // Waits for the picture alone and runs no frames, so the fade is caught at its very start.
    // thumbnailShown() would run it to the end.
    ASSERT_TRUE(waitUntil([&] { return row->content().preview.kind == Kind::thumbnail; }));
    EXPECT_EQ(row->content().preview.opacity, 0);
    const QPoint middle = square().center().toPoint();
    EXPECT_TRUE(near(row->grab().toImage().pixelColor(middle), paletteFor(false).color(QPalette::Window)))
        << "the square is still clear when the picture arrives";

    // Ease-in: slow at first, then faster, done after 0.2 s.
    frames.run(PreviewFadeIn::duration / 2);
    const qreal halfway = row->content().preview.opacity;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 0.5);
    EXPECT_TRUE(row->thumbnailFade().isRunning());
    // Half of the fade has already run, so a whole duration more goes past its end.
    frames.run(PreviewFadeIn::duration);
    EXPECT_EQ(row->content().preview.opacity, 1);
    EXPECT_FALSE(row->thumbnailFade().isRunning());
    EXPECT_TRUE(near(row->grab().toImage().pixelColor(middle), QColor("#3CB371")));

    // A row made again for the item finds the picture in the cache and shows it at once.
    ClipboardItemRow again(rowServices(), item, {}, {});
    EXPECT_EQ(again.content().preview.kind, Kind::thumbnail);
    EXPECT_EQ(again.content().preview.opacity, 1);
    EXPECT_FALSE(again.thumbnailFade().isRunning());

    // A group of files shows its icon (or tile) however its first file's
    // picture arrives: that never fades.
    const QString picture = dir.file(QStringLiteral("first.png"));
    QImage(24, 24, QImage::Format_RGB32).save(picture);
    auto files = severalFiles();
    // The first file now exists and can be decoded, while the second still points nowhere. The
    // picture does arrive for the row, which is what starts the fade.
    files->setFileURLString(QUrl::fromLocalFile(picture).toString());
    const auto other = shownRow(files, false);
    ASSERT_TRUE(waitUntil([&] { return row->thumbnailFade().isRunning(); }));
    // Which form it is depends on whether the desktop offers an icon, so the check asks only that
    // the square is not empty. The fade is still running here, and the opacity has to be 1 all the
    // same.
    EXPECT_NE(row->content().preview.kind, Kind::empty);
    EXPECT_EQ(row->content().preview.opacity, 1);
}

TEST_F(ItemPreviewTest, AFileThatGivesNoPictureShowsTheOneStoredWithIt)
{
    auto gone = insert(ClipboardItemType::file);
    gone->setFileURLString(QUrl::fromLocalFile(dir.file(QStringLiteral("gone.png"))).toString());
    gone->setFileThumbnailData(png(QColor("#8844CC"), {32, 32}));
    const auto window = shownRow(gone, false);
    ASSERT_TRUE(thumbnailShown());
    EXPECT_TRUE(near(row->grab().toImage().pixelColor(square().center().toPoint()), QColor("#8844CC")));

    // Without stored data the clear square stays.
    auto bare = insert(ClipboardItemType::file);
    bare->setFileURLString(QUrl::fromLocalFile(dir.file(QStringLiteral("also-gone.png"))).toString());
    const auto other = shownRow(bare, false);
    // There is no picture to wait for, so the test waits for the load to end instead. Processing
    // events afterwards lets an answer still queued for the row arrive before the check that
    // nothing changed.
    ASSERT_TRUE(waitUntil([&] { return !rowServices().images->isLoading(ItemPreview::thumbnailKey(*bare)); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(row->content().preview.kind, Kind::empty);
}

TEST_F(ItemPreviewTest, AFileWithoutAThumbnailShowsTheIconOfItsType)
{
    // A desktop without an icon theme: the row still shows what the file is.
    const QString theme = QIcon::themeName();
    // The theme name applies to the whole application, so the old one is kept and set again on the
    // test's last line.
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QFile pdf(dir.file(QStringLiteral("row.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n%%EOF\n");
    // Closing writes out what QFile has buffered, so the contents are on disk before the row looks
    // at the file.
    pdf.close();
    auto item = insert(ClipboardItemType::file);
    item->setFileURLString(QUrl::fromLocalFile(pdf.fileName()).toString());
    const auto window = shownRow(item, false);
    ASSERT_TRUE(thumbnailShown());
    // Images compare equal only at the same size, so the expected drawing has to be made at the
    // thumbnail's size in pixels, points times scale.
    const int pixels = ImageCacheService::thumbnailPoints * ImageCacheService::thumbnailScale;
    EXPECT_EQ(row->content().preview.image, FileTypeIcon::drawing(FileTypeIcon::Kind::document, pixels));
    QIcon::setThemeName(theme);
}

TEST(VideoPlayBadge, SitsAtTheLowerRightOfTheFittedPicture)
{
    struct Case {
        const char* name;
        qreal slot;
        QSizeF image;
        QRectF fitted;
        QRectF circle;
        qreal symbol;
    };
    // In each row the circle ends 1.5 inside the fitted picture's right and lower edges, and the
    // symbol is half the circle's width. For 16:9 in 32 the scale is 32 / 160 = 0.2, so the
    // picture is 18 high and starts at (32 - 18) / 2 = 7; the circle ends at 17.5 + 13 = 30.5 and
    // 10.5 + 13 = 23.5. An image with a zero side is treated as filling the slot, which avoids
    // dividing by zero.
    const Case cases[] = {
        {"16:9 in 32", 32, {160, 90}, {0, 7, 32, 18}, {17.5, 10.5, 13, 13}, 6.5},
        {"portrait in 32", 32, {30, 60}, {8, 0, 16, 32}, {9.5, 17.5, 13, 13}, 6.5},
        {"22 takes the smallest circle", 22, {22, 22}, {0, 0, 22, 22}, {9.5, 9.5, 11, 11}, 5.5},
        {"no width", 32, {0, 10}, {0, 0, 32, 32}, {17.5, 17.5, 13, 13}, 6.5},
        {"no height", 32, {10, 0}, {0, 0, 32, 32}, {17.5, 17.5, 13, 13}, 6.5},
        {"40 rounds 16", 40, {40, 40}, {0, 0, 40, 40}, {22.5, 22.5, 16, 16}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VideoPlayBadge::Layout badge = VideoPlayBadge::layout(c.slot, c.image);
        EXPECT_EQ(badge.fitted, c.fitted);
        EXPECT_EQ(badge.circle, c.circle);
        EXPECT_DOUBLE_EQ(badge.symbolSize, c.symbol);
        // The symbol is moved by 3 % of the circle's width, which is 0.39 for a circle of 13.
        EXPECT_DOUBLE_EQ(badge.symbolShift, c.circle.width() * 0.03);
    }
}

TEST(ThumbnailBorder, DarkDrawsAHairlineOnEverySideLightACastShadow)
{
    const QColor primary(255, 255, 255);
    const QImage picture = filled(Qt::black, {10, 10});
    const auto alphaAt = [](const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha(); };

    const QImage dark = ThumbnailBorder::apply(picture, primary, true);
    const int m = int(ThumbnailBorder::reach(true));
    // The result is larger than the picture by the reach on each side, so the picture covers m to
    // m + 9 and its outer neighbours are m - 1 and m + 10. The size has to be right before those
    // pixels are read, hence the ASSERT.
    ASSERT_EQ(dark.size(), QSize(10 + 2 * m, 10 + 2 * m));
    for (const QPoint& edge : {QPoint(m + 10, m + 5), QPoint(m + 5, m + 10), QPoint(m - 1, m + 5), QPoint(m + 5, m - 1)})
        EXPECT_NEAR(alphaAt(dark, edge.x(), edge.y()), 0.2 * 255, 20) << edge.x() << "," << edge.y();
    EXPECT_EQ(dark.pixelColor(m + 5, m + 5), QColor(Qt::black)) << "the picture stays on top, unchanged";

    const QImage light = ThumbnailBorder::apply(picture, Qt::black, false);
    const int l = int(ThumbnailBorder::reach(false));
    const int below = alphaAt(light, l + 5, l + 10);
    const int above = alphaAt(light, l + 5, l - 1);
    EXPECT_GT(below, above) << "the shadow falls down";
    EXPECT_GT(above, 0) << "the halo reaches every side";
    EXPECT_GT(alphaAt(light, l + 5, l - 6), 0) << "and spreads several points";
    // The shading has faded out by the image's corner, so the margin is wide enough there and the
    // halo is not cut off.
    EXPECT_EQ(alphaAt(light, 0, 0), 0);
}
