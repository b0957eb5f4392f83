#include "Recognition/Links/SquareRenditions.h"

#include "support/TestNetwork.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Three vertical bands, left red, middle green, right blue, a third each.
QImage bands(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        const QRgb colour = x < width / 3 ? qRgb(255, 0, 0) : x < 2 * width / 3 ? qRgb(0, 255, 0) : qRgb(0, 0, 255);
        for (int y = 0; y < height; ++y)
            image.setPixel(x, y, colour);
    }
    return image;
}

TEST(SquareRenditions, CoverTheSquareAndKeepTheMiddle)
{
    struct RenderCase {
        int width;
        int height;
        double side;
    };
    // 1000 x 500 at 80 is scaled by 0.16 to 160 x 80 and drawn at (-40, 0);
    // 10 x 10 at 400 is scaled up 40 times.
    const RenderCase cases[] = {{1000, 500, 80}, {500, 1000, 80}, {10, 10, 400}, {30, 12, 400}};
    for (const RenderCase& c : cases) {
        const QImage rendition = renderSquareBitmap(bands(c.width, c.height), c.side);
        ASSERT_EQ(rendition.size(), QSize(int(c.side), int(c.side))) << c.width << "x" << c.height;
        const QColor centre = rendition.pixelColor(int(c.side / 2), int(c.side / 2));
        EXPECT_EQ(centre.green(), 255) << c.width << "x" << c.height;
        EXPECT_EQ(centre.alpha(), 255);
    }
    // Wide source: the middle 80 of 160 is the band from 40 to 120, so the
    // outer thirds show only in thin strips at the edges.
    const QImage wide = renderSquareBitmap(bands(1000, 500), 80);
    EXPECT_EQ(wide.pixelColor(1, 40).red(), 255);
    EXPECT_EQ(wide.pixelColor(78, 40).blue(), 255);
    EXPECT_EQ(wide.pixelColor(20, 40).green(), 255);
}

TEST(SquareRenditions, SourceWithoutPixelsComesBackUnchanged)
{
    const QImage empty;
    EXPECT_TRUE(renderSquareBitmap(empty, 80).isNull());
    const ImagePair pair = squarePNGPair(empty, 80, 400);
    EXPECT_FALSE(pair.thumbnail);
    EXPECT_FALSE(pair.preview);
}

TEST(SquareRenditions, PairsFromImageObjectsAndData)
{
    const QImage bitmap = bands(120, 60);
    using Representation = ItemProvider::Representation;

    const ImagePair fromBitmap = squarePNGPairFromImage(QList<Representation>{{bitmap}}, 80, 400);
    ASSERT_TRUE(fromBitmap.thumbnail && fromBitmap.preview);
    EXPECT_EQ(QImage::fromData(*fromBitmap.thumbnail, "PNG").size(), QSize(80, 80));
    EXPECT_EQ(QImage::fromData(*fromBitmap.preview, "PNG").size(), QSize(400, 400));

    // Only the first representation counts.
    const ImagePair vectorFirst = squarePNGPairFromImage(QList<Representation>{{std::nullopt}, {bitmap}}, 80, 400);
    EXPECT_FALSE(vectorFirst.thumbnail || vectorFirst.preview);
    EXPECT_FALSE(squarePNGPairFromImage(std::nullopt, 80, 400).thumbnail);
    EXPECT_FALSE(squarePNGPairFromImage(QList<Representation>{}, 80, 400).thumbnail);

    const ImagePair fromData = squarePNGPairFromData(encodedImage(50, 70, "JPG"), 80, 400);
    ASSERT_TRUE(fromData.thumbnail);
    EXPECT_EQ(QImage::fromData(*fromData.thumbnail, "PNG").size(), QSize(80, 80));
    EXPECT_FALSE(squarePNGPairFromData(QByteArray("not an image"), 80, 400).thumbnail);
    EXPECT_FALSE(squarePNGPairFromData(std::nullopt, 80, 400).thumbnail);
}

} // namespace
