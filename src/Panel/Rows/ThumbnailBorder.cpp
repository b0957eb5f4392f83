#include "Panel/Rows/ThumbnailBorder.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A blur radius reads as about two standard deviations of a Gaussian.
qreal sigmaOf(qreal radius)
{
    return radius / 2;
}

// One horizontal or vertical pass of a box blur over every channel of a
// premultiplied image (a shadow has one colour, so its channels blur alike).
void boxBlurPass(QImage& image, int half, bool horizontal)
{
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int window = 2 * half + 1;
    std::vector<std::array<int, 4>> source(length);
    for (int line = 0; line < lines; ++line) {
        const auto pixel = [&](int i) -> uchar* {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            return image.scanLine(y) + 4 * x;
        };
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c)
                source[i][c] = pixel(i)[c];
        std::array<int, 4> sum{};
        for (int i = -half; i <= half; ++i)
            if (i >= 0 && i < length)
                for (int c = 0; c < 4; ++c)
                    sum[c] += source[i][c];
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 4; ++c)
                pixel(i)[c] = uchar(sum[c] / window);
            const int leaving = i - half;
            const int entering = i + half + 1;
            for (int c = 0; c < 4; ++c) {
                if (leaving >= 0)
                    sum[c] -= source[leaving][c];
                if (entering < length)
                    sum[c] += source[entering][c];
            }
        }
    }
}

// Box passes each way approximate a Gaussian of the given deviation: three
// of them, or one for a blur of about a pixel, which three would overdo.
void gaussianBlur(QImage& image, qreal sigma)
{
    if (sigma <= 0)
        return;
    const int passes = sigma < 1 ? 1 : 3;
    const qreal width = std::sqrt(12 * sigma * sigma / passes + 1);
    const int half = std::max(1, int(std::lround((width - 1) / 2)));
    for (int pass = 0; pass < passes; ++pass) {
        boxBlurPass(image, half, true);
        boxBlurPass(image, half, false);
    }
}

// layer over its own shadow; both in device pixels.
QImage castShadow(const QImage& layer, const QColor& primary, const ThumbnailBorder::Shadow& shadow, qreal dpr)
{
    QImage result(layer.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(shadow.offset * dpr, layer);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QColor color = primary;
    color.setAlphaF(float(primary.alphaF() * shadow.opacity));
    painter.fillRect(result.rect(), color);
    painter.end();
    gaussianBlur(result, sigmaOf(shadow.radius) * dpr);
    painter.begin(&result);
    painter.drawImage(0, 0, layer);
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
    source.setDevicePixelRatio(1);
    QPainter(&layer).drawImage(margin, margin, source);
    for (const Shadow& shadow : shadows(dark))
        layer = castShadow(layer, primary, shadow, dpr);
    layer.setDevicePixelRatio(dpr);
    return layer;
}

} // namespace ThumbnailBorder
