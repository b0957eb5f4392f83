/*
 * Feeds encoded images to decodeBitmap and checks that common raster formats come back at their
 * own size, while vector input, broken data and images above the pixel cap give no value.
 */
#include "Recognition/Links/BitmapDecoding.h"

#include "support/TestNetwork.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A one-bit PNG: small to hold, and small to decode, whatever its size.
QByteArray monoPng(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    // A new QImage holds uninitialised pixels; one uniform value keeps the file small and the same
    // on each run.
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(BitmapDecoding, RasterFormatsDecode)
{
    for (const char* format : {"PNG", "JPG", "BMP", "ICO"}) {
        const auto bitmap = decodeBitmap(encodedImage(32, 16, format));
        ASSERT_TRUE(bitmap) << format;
        EXPECT_EQ(bitmap->size(), QSize(32, 16)) << format;
    }
    const auto gif = decodeBitmap(tinyGif());
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->size(), QSize(1, 1));
}

TEST(BitmapDecoding, RefusesVectorsGarbageAndHugeDeclaredSizes)
{
    const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)";
    EXPECT_FALSE(decodeBitmap(svg));
    // A valid signature alone is not enough to pass.
    EXPECT_FALSE(decodeBitmap(QByteArray("GIF89a but not really")));
    EXPECT_FALSE(decodeBitmap(QByteArray()));
}

TEST(BitmapDecoding, PixelCapIsFortyMegapixels)
{
    // 8000 x 5000 is exactly 40,000,000 pixels and is accepted; one more row makes 40,008,000 and
    // is refused.
    const auto atCap = decodeBitmap(monoPng(8000, 5000));
    ASSERT_TRUE(atCap);
    EXPECT_EQ(atCap->size(), QSize(8000, 5000));
    EXPECT_FALSE(decodeBitmap(monoPng(8000, 5001)));
}

} // namespace
