/*
 * Checks ColumnBackdropPicture, which cuts a column's place out of the window's background, paints
 * the column's look over it and keeps the result. The expected image is built the long way round:
 * the whole background is copied, the look is painted in place, and the same rectangle is cut out
 * afterwards. Both ways must agree pixel for pixel, for a first picture as well as after a change
 * of background, place or look.
 */
#include "Panel/Columns/ColumnBackdropPicture.h"

#include "Look/SharedLook.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A background that differs from pixel to pixel and is partly see-through.
QImage background(QSize size, qreal scale)
{
    // Neighbouring pixels differ, so a cut that is off by one pixel cannot match. Alpha runs from
    // 100 to 255, so blending errors show as well.
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x % 256, y % 256, (x * 5 + y) % 256, 100 + (x * 3 + y) % 156));
    image.setDevicePixelRatio(scale);
    return image;
}

// What the window shows at frame: its background copied, the look painted over the column's place.
QImage paintedInPlace(const QImage& picture, QSize size, const QRect& frame, const ColumnBackdropLook& look)
{
    QImage window(picture.size(), QImage::Format_ARGB32_Premultiplied);
    window.setDevicePixelRatio(picture.devicePixelRatio());
    window.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the window image is read.
        QPainter painter(&window);
        SharedLook::copyPicture(painter, QRegion(QRect(QPoint(0, 0), size)), picture, QPointF(0, 0));
        painter.translate(frame.topLeft());
        look.paint(painter, QRegion(QRect(QPoint(0, 0), frame.size())), frame.size());
    }
    const qreal scale = picture.devicePixelRatio();
    // The image is addressed in device pixels, so the frame is scaled first: at 1.5 a place of 60
    // by 90 is cut as 90 by 135.
    QImage cut = window.copy(QRectF(QPointF(frame.topLeft()) * scale, QSizeF(frame.size()) * scale).toRect());
    cut.setDevicePixelRatio(scale);
    return cut;
}

} // namespace

TEST(ColumnBackdropPicture, ACutIsTheWindowsBackgroundWithTheLookOverItUnlessItStartsBetweenDevicePixels)
{
    struct Case {
        qreal scale;
        QPoint origin;
        bool cut;
    };
    const QSize windowSize(200, 120);
    const ColumnBackdropLook tintedWithDivider{QColor(255, 255, 255, 32), QColor(0, 0, 0, 17)};
    // At 1.5 the origin (14, 6) falls on device pixel (21, 9). An x of 13 gives 19.5 and a y of 5
    // gives 7.5, between two pixels, and the result is then a null image.
    for (const Case& c : {Case{1, {13, 7}, true}, Case{2, {13, 7}, true}, Case{1.5, {14, 6}, true},
             Case{1.5, {13, 6}, false}, Case{1.5, {14, 5}, false}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.origin.x() << ", " << c.origin.y());
        const QImage picture = background(windowSize, c.scale);
        const QRect frame(c.origin, QSize(60, 90));
        for (const ColumnBackdropLook& look : {tintedWithDivider, ColumnBackdropLook{}}) {
            ColumnBackdropPicture cache;
            const QImage& cut = cache.picture(picture, frame, look);
            ASSERT_EQ(!cut.isNull(), c.cut);
            if (c.cut) {
                EXPECT_EQ(cut, paintedInPlace(picture, windowSize, frame, look));
            }
        }
    }
}

TEST(ColumnBackdropPicture, IsPaintedAgainWhenTheBackgroundThePlaceOrTheLookChange)
{
    QImage picture = background(QSize(200, 120), 1);
    const ColumnBackdropLook tinted{QColor(255, 255, 255, 32), QColor()};
    const QRect frame(10, 10, 60, 90);
    ColumnBackdropPicture cache;
    // An equal cache key shows that the same image was handed out again; comparing pixels could
    // not tell it from one painted anew.
    const qint64 first = cache.picture(picture, frame, tinted).cacheKey();
    EXPECT_EQ(cache.picture(picture, frame, tinted).cacheKey(), first) << "kept while nothing changed";
    EXPECT_EQ(cache.picture(picture, frame.translated(5, 0), tinted),
        paintedInPlace(picture, QSize(200, 120), frame.translated(5, 0), tinted));
    EXPECT_EQ(cache.picture(picture, frame, ColumnBackdropLook{}), paintedInPlace(picture, QSize(200, 120), frame, {}));
    // The pixel lies inside the frame. Size, place and look stay the same, so only the changed
    // content can tell the cache that its picture is out of date.
    picture.setPixelColor(15, 15, Qt::red);
    EXPECT_EQ(cache.picture(picture, frame, {}), paintedInPlace(picture, QSize(200, 120), frame, {}));
}

TEST(ColumnBackdropPicture, TheLookLeavesWhatTheBackgroundLeavesClearClear)
{
    // A pane with a see-through corner, as the window's rounded outline leaves it.
    QImage picture(QSize(100, 80), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 200, 200));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            picture.setPixelColor(x, 70 + y, Qt::transparent);
    const ColumnBackdropLook tintedWithDivider{QColor(0, 0, 0, 40), QColor(0, 0, 0, 17)};
    ColumnBackdropPicture cache;
    const QImage& cut = cache.picture(picture, QRect(0, 0, 50, 80), tintedWithDivider);
    ASSERT_FALSE(cut.isNull());
    // Pixel (2, 77) lies in the cleared corner, which covers x 0 to 9 and y 70 to 79. Pixel (20,
    // 40) is opaque and stays so, while black at alpha 40 darkens its grey from 200 to about 169.
    EXPECT_EQ(qAlpha(cut.pixel(2, 77)), 0) << "the corner stays clear";
    EXPECT_EQ(qAlpha(cut.pixel(20, 40)), 255);
    EXPECT_LT(qGray(cut.pixel(20, 40)), 200) << "the pane is tinted";
}
