/*
 * Holds what a RowImageCache hands out against the same content painted or measured directly, so a
 * kept result passes only while it equals a new one. The image tests tell a kept image from a
 * repainted one by QImage::cacheKey(), which copies of one image share and a separate painting
 * does not, then compare the pixels with paintedAnew. Heights are bare numbers without such a key,
 * so those tests compare them with RowContent::height and first make sure that the change really
 * alters the height. Two tests replace the application font, which is shared by the whole process,
 * and put it back before their checks.
 */
#include "Panel/Rows/RowImageCache.h"

#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The preview is a symbol, so a plain content carries no picture. preview.color is a copy of the
// secondary colour, so a test that changes secondary later has to set it as well.
RowContent textContent(const QString& title)
{
    RowContent content;
    content.title = title;
    content.preview.kind = RowContent::Preview::Kind::symbol;
    content.preview.symbol = QStringLiteral("text.alignleft");
    content.primary = QColor(20, 20, 20);
    content.secondary = QColor(20, 20, 20, 140);
    content.preview.color = content.secondary;
    return content;
}

// Text large enough for a second line to make the row taller.
RowContent tallerText(const QString& title)
{
    RowContent content = textContent(title);
    content.fontSize = 18;
    return content;
}

// The reference for the image tests. The width is in logical units and the size in device pixels,
// so a width of 320 at a ratio of 2 needs an image 640 pixels wide.
QImage paintedAnew(const RowContent& content, qreal width, QSize pixels, qreal dpr)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage starts with undefined pixels, and the content is blended over whatever is
    // there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The tests compare pixels exactly, so this hint has to agree with how the cache paints.
    painter.setRenderHint(QPainter::Antialiasing);
    content.paint(painter, width);
    return image;
}

} // namespace

TEST(RowImageCache, HandsOutTheKeptImageOnlyWhileItShowsWhatPaintingAnewShows)
{
    const QUuid item = QUuid::createUuid();
    const RowContent base = textContent(QStringLiteral("Buy oat milk and bread"));
    struct Case {
        const char* change;
        std::function<void(RowContent&)> content;
        qreal width = 320;
        QSize pixels{320, 48};
        qreal dpr = 1;
        // A null id stands for the item that filled the cache; one case sets another id here.
        QUuid other;
        bool kept;
    };
    const Case cases[] = {
        {"nothing", [](RowContent&) {}, 320, {320, 48}, 1, {}, true},
        {"the title", [](RowContent& c) { c.title = QStringLiteral("Buy oat milk"); }, 320, {320, 48}, 1, {}, false},
        {"dark colours",
            [](RowContent& c) {
                c.dark = true;
                c.primary = QColor(235, 235, 235);
            },
            320, {320, 48}, 1, {}, false},
        {"the text size", [](RowContent& c) { c.fontSize = 16; }, 320, {320, 48}, 1, {}, false},
        {"a label", [](RowContent& c) { c.showsLabel = true, c.label = QStringLiteral("work"); }, 320, {320, 48}, 1, {},
            false},
        {"the preview's picture",
            [](RowContent& c) {
                c.preview.kind = RowContent::Preview::Kind::thumbnail;
                c.preview.image = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
                c.preview.image.fill(Qt::red);
            },
            320, {320, 48}, 1, {}, false},
        {"the width", [](RowContent&) {}, 200, {200, 48}, 1, {}, false},
        {"the height", [](RowContent&) {}, 320, {320, 60}, 1, {}, false},
        {"the scale", [](RowContent&) {}, 320, {640, 96}, 2, {}, false},
        {"another item showing the same", [](RowContent&) {}, 320, {320, 48}, 1, QUuid::createUuid(), false},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.change);
        // A new cache per case, filled once with the base content, so the change under test is the
        // one difference between the two calls.
        RowImageCache cache;
        const QImage first = cache.image(item, base, 320, {320, 48}, 1).image;
        RowContent changed = base;
        step.content(changed);
        const QImage again =
            cache.image(step.other.isNull() ? item : step.other, changed, step.width, step.pixels, step.dpr).image;
        // Identity and looks are checked apart: the key shows whether the cache painted again, the
        // pixels below show whether the result is right. A stale image would fail both.
        EXPECT_EQ(again.cacheKey() == first.cacheKey(), step.kept);
        EXPECT_EQ(again, paintedAnew(changed, step.width, step.pixels, step.dpr));
        // Comparing two QImages leaves the device pixel ratio out, so it needs a check of its own.
        EXPECT_EQ(again.devicePixelRatio(), step.dpr);
    }
}

TEST(RowImageCache, AnotherApplicationFontPaintsAnew)
{
    RowImageCache cache;
    const QUuid item = QUuid::createUuid();
    const RowContent content = textContent(QStringLiteral("Buy oat milk"));
    const QImage first = cache.image(item, content, 320, {320, 48}, 1).image;
    const QFont before = QApplication::font();
    QFont wider = before;
    // Letter spacing changes the painting without a second font family having to be installed.
    wider.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    QApplication::setFont(wider);
    const QImage again = cache.image(item, content, 320, {320, 48}, 1).image;
    // Has to be painted while the wider font is still set, or it would show the old letters.
    const QImage fresh = paintedAnew(content, 320, {320, 48}, 1);
    QApplication::setFont(before);
    EXPECT_NE(again.cacheKey(), first.cacheKey());
    EXPECT_EQ(again, fresh);
}

TEST(RowImageCache, KeepsNoMoreThanItsBytesAndLetsGoOfTheLeastRecentlyDrawn)
{
    const QSize pixels(320, 48);
    // Four bytes a pixel: 320 * 48 * 4 = 61440. The limit of three times that leaves no room for
    // overhead, so an entry counted as more than its pixels would leave fewer than three images.
    const qsizetype one = qsizetype(pixels.width()) * pixels.height() * 4;
    RowImageCache cache(3 * one);
    const RowContent content = textContent(QStringLiteral("row"));
    QList<QUuid> items;
    QList<qint64> keys;
    for (int n = 0; n < 5; ++n) {
        items.append(QUuid::createUuid());
        keys.append(cache.image(items.back(), content, 320, pixels, 1).image.cacheKey());
        // Item 3 has just pushed out item 0, leaving 1, 2, 3 from oldest to newest. Drawing item 1
        // again makes that 2, 3, 1, so item 4 pushes out 2 and not 1.
        if (n == 3)
            cache.image(items[1], content, 320, pixels, 1); // drawn again: the most recent now
        EXPECT_LE(cache.bytes(), 3 * one);
    }
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.image(items[1], content, 320, pixels, 1).image.cacheKey(), keys[1]);
    EXPECT_EQ(cache.image(items[4], content, 320, pixels, 1).image.cacheKey(), keys[4]);
    // Asked for last, because painting item 0 anew pushes out another image; the two lookups above
    // find theirs kept and push out nothing.
    EXPECT_NE(cache.image(items[0], content, 320, pixels, 1).image.cacheKey(), keys[0]) << "let go of, painted anew";

    cache.clear();
    EXPECT_EQ(cache.bytes(), 0);
    EXPECT_EQ(cache.count(), 0);
}

TEST(RowImageCache, HandsOutTheKeptHeightOnlyWhileItIsWhatMeasuringAnewGives)
{
    const QUuid item = QUuid::createUuid();
    const RowContent base = tallerText(QStringLiteral("Buy oat milk and bread"));
    const QString wrapping = QStringLiteral("Buy oat milk and bread, then call the plumber about the kitchen sink");
    struct Case {
        const char* change;
        std::function<void(RowContent&)> content;
        int width = 320;
        // Cases that leave out the last two values run at a width of 320 and expect another
        // height.
        bool sameHeight = false;
    };
    const Case cases[] = {
        {"nothing", [](RowContent&) {}, 320, true},
        {"a title over two lines", [&](RowContent& c) { c.title = wrapping; }},
        {"the text size", [](RowContent& c) { c.fontSize = 30; }},
        {"the compact form", [](RowContent& c) { c.compact = true; }},
        {"a label", [](RowContent& c) { c.pinned = true, c.showsLabel = true, c.label = QStringLiteral("work"); }},
        {"the width", [](RowContent&) {}, 90},
        // Pictures take no part in the height.
        {"the preview's picture",
            [](RowContent& c) {
                c.preview.kind = RowContent::Preview::Kind::thumbnail;
                c.preview.image = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
                c.preview.image.fill(Qt::red);
            },
            320, true},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.change);
        RowImageCache cache;
        ASSERT_EQ(cache.height(item, base, 320), base.height(320));
        RowContent changed = base;
        step.content(changed);
        // Guards the case itself: if the change left the real height as it was, the next check
        // would pass for a stale height too.
        ASSERT_EQ(changed.height(step.width) == base.height(320), step.sameHeight);
        EXPECT_EQ(cache.height(item, changed, step.width), changed.height(step.width));
        // The height for the changed content must not be handed out once the first content
        // returns.
        EXPECT_EQ(cache.height(item, base, 320), base.height(320)) << "and back";
    }
}

TEST(RowImageCache, AnotherApplicationFontMeasuresAnew)
{
    RowImageCache cache;
    const QUuid item = QUuid::createUuid();
    const RowContent content = tallerText(QStringLiteral("Buy oat milk and bread"));
    const int before = cache.height(item, content, 320);
    const QFont font = QApplication::font();
    QFont wider = font;
    wider.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    QApplication::setFont(wider);
    // Measured without the cache while the wider font is set, to serve as the reference for the
    // call below.
    const int fresh = content.height(320);
    const int again = cache.height(item, content, 320);
    QApplication::setFont(font);
    ASSERT_NE(fresh, before) << "the wider letters wrap the title";
    EXPECT_EQ(again, fresh);
}

TEST(RowImageCache, AContentsInkedPartHoldsEveryPixelThatIsNotClearAndDrawnAloneShowsWhatTheWholeImageShows)
{
    RowImageCache cache;
    RowContent labelled = textContent(QStringLiteral("Call the plumber about the leak"));
    labelled.pinned = true;
    labelled.showsLabel = true;
    labelled.label = QStringLiteral("HOME");
    const RowContent contents[] = {textContent(QStringLiteral("Buy oat milk")), labelled, tallerText(QString(60, u'w'))};
    for (const RowContent& content : contents) {
        SCOPED_TRACE(content.title.toStdString());
        // A new id for each content, at a ratio of 1, so image pixels and painter coordinates are
        // the same and the inked rectangle can be used for both.
        const RowImageCache::Painted painted = cache.image(QUuid::createUuid(), content, 320, {320, 60}, 1);
        const QImage& image = painted.image;
        ASSERT_FALSE(painted.inked.isEmpty());
        ASSERT_TRUE(image.rect().contains(painted.inked));
        // Clear outside, ink on each of its four edges.
        int edges[4] = {0, 0, 0, 0};
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                EXPECT_TRUE(painted.inked.contains(x, y)) << x << "," << y;
                // Each comparison adds 0 or 1. QRect::right() and bottom() name the last column
                // and row inside the rectangle, so ink there counts as on the edge. A rectangle
                // larger than the ink leaves a count at 0.
                edges[0] += x == painted.inked.left();
                edges[1] += x == painted.inked.right();
                edges[2] += y == painted.inked.top();
                edges[3] += y == painted.inked.bottom();
            }
        }
        for (const int onEdge : edges)
            EXPECT_GT(onEdge, 0);

        // Over a background that differs at every pixel.
        QImage whole(image.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                whole.setPixel(x, y, qRgba((x * 7) % 256, (y * 13) % 256, (x * y) % 256, 255));
        // Copied before the image is drawn, so both pictures start from the same background;
        // drawing on one then detaches it from the other.
        QImage part = whole;
        QPainter(&whole).drawImage(QPoint(0, 0), image);
        // The inked part goes back to its own place in the image. The unnamed painter ends with
        // the statement, before the pictures are compared.
        QPainter(&part).drawImage(painted.inked.topLeft(), image, painted.inked);
        EXPECT_EQ(part, whole);
    }
}
