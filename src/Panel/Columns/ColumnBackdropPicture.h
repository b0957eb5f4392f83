#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;
class QRegion;

// What a column paints behind its header and body: the History tint over
// the whole column and the divider along its right edge, each absent while
// its colour is invalid.
struct ColumnBackdropLook {
    QColor tint;
    QColor divider;

    bool isEmpty() const { return !tint.isValid() && !divider.isValid(); }
    bool operator==(const ColumnBackdropLook&) const = default;
    // Fills the parts of area the look covers in a column of size.
    void paint(QPainter& painter, const QRegion& area, QSize size) const;
};

// A column's cut of the panel's background with the column's look over it,
// painted once into a picture and then only copied: a repaint copies the
// damaged part instead of copying the background and blending the tint and
// divider over it. Painted anew when the background, the column's place in
// the window, its size or its look change. A cut that does not start on a
// whole device pixel (a fractional scale) is not cached: a copy of it would
// not land on the pixels the window's own copy lands on.
class ColumnBackdropPicture {
public:
    // The column at frame (window coordinates) over background; null when
    // the cut cannot be copied exactly.
    const QImage& picture(const QImage& background, const QRect& frame, const ColumnBackdropLook& look);
    static bool cutsExactly(const QImage& background, QPoint origin);
    // Lets go of the picture; the next ask paints it again.
    void release() { image_ = QImage(); }

private:
    struct Key {
        qint64 background = 0;
        QRect frame;
        ColumnBackdropLook look;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    QImage image_;
};
