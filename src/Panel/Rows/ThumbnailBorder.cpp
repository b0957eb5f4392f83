/*
 * Draws a picture onto a larger transparent canvas and puts two soft or hard shadows of its shape
 * beneath it. apply() sizes the canvas from reach(), then runs castShadow() once per entry of
 * shadows(), feeding each result into the next, so the order of the entries matters. The blur is
 * done on a plain plane of alpha values with repeated box passes. Pixels are read directly as
 * premultiplied 32-bit values, so the layers must stay in that format.
 */
#include "Panel/Rows/ThumbnailBorder.h"

#include <QPainter>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A blur radius reads as about two standard deviations of a Gaussian.
qreal sigmaOf(qreal radius)
{
    return radius / 2;
}

// One horizontal or vertical pass of a box blur over a plane of coverage
// values, with a running sum.
void boxBlurPass(std::vector<int>& plane, int width, int height, int half, bool horizontal)
{
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int step = horizontal ? 1 : width;
    const int window = 2 * half + 1;
    // The line is copied because the plane is overwritten while later sums still need the old
    // values.
    std::vector<int> source(length);
    for (int line = 0; line < lines; ++line) {
        int* first = plane.data() + (horizontal ? line * width : line);
        for (int i = 0; i < length; ++i)
            source[i] = first[i * step];
        int sum = 0;
        for (int i = 0; i <= std::min(half, length - 1); ++i)
            sum += source[i];
        for (int i = 0; i < length; ++i) {
            first[i * step] = sum / window;
            if (i - half >= 0)
                sum -= source[i - half];
            if (i + half + 1 < length)
                sum += source[i + half + 1];
        }
    }
}

// Box passes each way approximate a Gaussian of the given deviation: three
// of them, or one for a blur of about a pixel, which three would overdo.
void gaussianBlur(std::vector<int>& plane, int width, int height, qreal sigma)
{
    // A zero radius leaves the coverage untouched, which gives the dark shadows their hard edges.
    if (sigma <= 0)
        return;
    const int passes = sigma < 1 ? 1 : 3;
    // A box of width w has variance (w * w - 1) / 12 and the variances of passes add up; this
    // solves for w. A sigma of 4 with 3 passes gives about 8.06, so half is 4 and the window 9.
    const qreal boxWidth = std::sqrt(12 * sigma * sigma / passes + 1);
    const int half = std::max(1, int(std::lround((boxWidth - 1) / 2)));
    for (int pass = 0; pass < passes; ++pass) {
        boxBlurPass(plane, width, height, half, true);
        boxBlurPass(plane, width, height, half, false);
    }
}

// layer over its own shadow, in device pixels. Only the layer's coverage
// casts the shadow, so the blur works on that one plane.
QImage castShadow(const QImage& layer, const QColor& primary, const ThumbnailBorder::Shadow& shadow, qreal dpr)
{
    const int width = layer.width();
    const int height = layer.height();
    const int dx = int(std::lround(shadow.offset.x() * dpr));
    const int dy = int(std::lround(shadow.offset.y() * dpr));
    std::vector<int> coverage(std::size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // Each target pixel fetches from the opposite direction of the offset; whatever would come
        // from outside the layer stays 0.
        const int from = y - dy;
        if (from < 0 || from >= height)
            continue;
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(from));
        for (int x = 0; x < width; ++x)
            if (const int at = x - dx; at >= 0 && at < width)
                coverage[std::size_t(y) * width + x] = qAlpha(row[at]);
    }
    gaussianBlur(coverage, width, height, sigmaOf(shadow.radius) * dpr);

    // Dividing by 255 here turns coverage directly into a shadow alpha between 0 and 1.
    const qreal strength = primary.alphaF() * shadow.opacity / 255.0;
    QImage result(layer.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        const auto* over = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const qreal a = coverage[std::size_t(y) * width + x] * strength;
            const qreal keep = 1 - qAlpha(over[x]) / 255.0;
            // The layer's channels are already premultiplied, so they are added as they are, and
            // the shadow shows only as far as the layer is transparent. Passing 255 as the colour
            // yields the alpha: a clear pixel at full coverage and strength 0.2 gets 51.
            const auto channel = [&](int top, int colour) { return int(top + colour * a * keep + 0.5); };
            out[x] = qRgba(channel(qRed(over[x]), primary.red()), channel(qGreen(over[x]), primary.green()),
                channel(qBlue(over[x]), primary.blue()), channel(qAlpha(over[x]), 255));
        }
    }
    return result;
}

} // namespace

namespace ThumbnailBorder {

std::array<Shadow, 2> shadows(bool dark)
{
    if (dark)
        return {Shadow{0.2, 0, {1, 1}}, Shadow{0.2, 0, {-1, -1}}};
    return {Shadow{0.3, 1, {0, 1}}, Shadow{0.1, 8, {0, 0}}};
}

qreal reach(bool dark)
{
    qreal total = 0;
    // The reaches are added, not compared, because the second shadow is also cast by the first.
    // Light gives 1 + 1.5 and 0 + 12, so 14.5, rounded up to 15; dark gives 2.
    for (const Shadow& shadow : shadows(dark))
        total += std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y())) + 3 * sigmaOf(shadow.radius);
    return std::ceil(total);
}

QImage apply(const QImage& picture, const QColor& primary, bool dark)
{
    const qreal dpr = picture.devicePixelRatio();
    const int margin = int(std::ceil(reach(dark) * dpr));
    QImage layer(picture.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A ratio of 1 makes the painter copy pixel for pixel; the real ratio is set on the result
    // only at the end.
    source.setDevicePixelRatio(1);
    // The temporary painter ends with this statement, so the layer is free again before its pixels
    // are read.
    QPainter(&layer).drawImage(margin, margin, source);
    for (const Shadow& shadow : shadows(dark))
        layer = castShadow(layer, primary, shadow, dpr);
    layer.setDevicePixelRatio(dpr);
    return layer;
}

} // namespace ThumbnailBorder
