/*
 * Builds a column's backdrop once and hands out the stored image until its key changes. picture()
 * compares the key, rejects cuts that miss the device pixel grid, then copies the background and
 * lets the look paint tint and divider over it. The returned reference is to the member image, so
 * a later call or release() changes what it shows.
 */
#include "Panel/Columns/ColumnBackdropPicture.h"

#include "Look/SharedLook.h"

#include <QPainter>
#include <QRegion>

#include <cmath>

void ColumnBackdropLook::paint(QPainter& painter, const QRegion& area, QSize size) const
{
    // Only over the panel's pane: where a compositor shows the desktop
    // through the window's rounded corners, the look leaves them clear.
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    if (tint.isValid())
        SharedLook::fillInBands(painter, area & QRect(QPoint(0, 0), size), tint);
    // The divider is one logical pixel wide, at x = 299 in a column 300 wide, and is blended over
    // the tint already there.
    if (divider.isValid())
        SharedLook::fillInBands(painter, area & QRect(size.width() - 1, 0, 1, size.height()), divider);
    painter.setCompositionMode(mode);
}

bool ColumnBackdropPicture::cutsExactly(const QImage& background, QPoint origin)
{
    const qreal scale = background.devicePixelRatio();
    // The tolerance absorbs floating-point error. At scale 1.25 an origin of 4 lands on 5 and
    // passes, while 3 lands on 3.75 and fails.
    const auto whole = [](qreal value) { return std::abs(value - std::round(value)) < 1e-9; };
    return whole(origin.x() * scale) && whole(origin.y() * scale);
}

const QImage& ColumnBackdropPicture::picture(const QImage& background, const QRect& frame, const ColumnBackdropLook& look)
{
    const Key key{background.cacheKey(), frame, look};
    // The null test matters after release(), which drops the image but leaves the key as it was.
    if (!image_.isNull() && key == key_)
        return image_;
    key_ = key;
    image_ = QImage();
    if (background.isNull() || frame.isEmpty() || !cutsExactly(background, frame.topLeft()))
        return image_;
    const qreal scale = background.devicePixelRatio();
    // The image is sized in device pixels: a 300 by 200 column at scale 1.5 needs 450 by 300.
    // Setting the ratio before the painter opens lets the drawing below use logical coordinates.
    image_ = QImage((QSizeF(frame.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised memory, and the look's blending depends on the alpha
    // already present.
    image_.fill(Qt::transparent);
    QPainter painter(&image_);
    const QRegion whole(QRect(QPoint(0, 0), frame.size()));
    // The negative offset brings the window point at the frame's corner to the picture's own
    // origin.
    SharedLook::copyPicture(painter, whole, background, -frame.topLeft());
    look.paint(painter, whole, frame.size());
    return image_;
}
