#pragma once

#include "Panel/Rows/RowContent.h"

#include <QCache>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QUuid>

// The content images of the rows, and their heights, kept per item for a
// while after its view went away: a search that takes an item away and gives
// it back, or a view bound to another item and back, then draws the image it
// drew before instead of shaping and painting the content again, and takes
// the height it measured before instead of wrapping the title again. An image
// or a height is handed out only while it is what painting or measuring anew
// would give: the same content (its texts, colours, fonts, pictures), the
// same size and scale (the same width), the same application font. Capped by
// the bytes of the images and the number of heights; the panel empties it
// once it has been hidden for a while. Main thread only.
class RowImageCache {
public:
    static constexpr qsizetype defaultMaxBytes = 6 * 1024 * 1024;
    // A few columns of a full history, at two widths.
    static constexpr qsizetype maxHeights = 2048;

    explicit RowImageCache(qsizetype maxBytes = defaultMaxBytes);

    // A content's image and the part of it that holds its pixels: the
    // smallest rectangle (in the image's pixels) outside which every pixel
    // is clear, so that a row draws that part alone and blends no clear pixels.
    struct Painted {
        QImage image;
        QRect inked;
    };
    // The content painted for the item into an image of width logical
    // points, pixels large at the scale dpr.
    Painted image(const QUuid& item, const RowContent& content, qreal width, QSize pixels, qreal dpr);
    // The content's height for the item at width logical points.
    int height(const QUuid& item, const RowContent& content, int width);
    void clear();
    qsizetype bytes() const { return images_.totalCost(); }
    qsizetype count() const { return images_.count(); }

private:
    struct Key {
        QUuid item;
        QSize pixels;
        qreal dpr = 1;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.item, key.pixels.width(), key.pixels.height(), key.dpr);
        }
    };
    struct Kept {
        RowContent content;
        qreal width = 0;
        QFont font;
        Painted painted;
    };
    struct HeightKey {
        QUuid item;
        int width = 0;
        friend bool operator==(const HeightKey&, const HeightKey&) = default;
        friend size_t qHash(const HeightKey& key, size_t seed = 0) { return qHashMulti(seed, key.item, key.width); }
    };
    struct KeptHeight {
        RowContent content;
        QFont font;
        int height = 0;
    };

    QCache<Key, Kept> images_;
    QCache<HeightKey, KeptHeight> heights_{maxHeights};
};
