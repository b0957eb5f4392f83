/*
 * Paints a fixed-size capsule with a pointer arrow and one line of text, surrounded by soft
 * shadows. The size is computed from the text's font, with a margin on each side for the shadows;
 * painting takes that margin off again to find the capsule.
 */
#include "Panel/Views/CompactHintBadge.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Room for the two shadows around the capsule.
constexpr int margin = 14;
constexpr double glyphWidth = 8;
constexpr double spacing = 5;
const QColor blue(10, 132, 255);
} // namespace

CompactHintBadge::CompactHintBadge(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QString CompactHintBadge::text()
{
    return tr("Panel will open near cursor.");
}

QFont CompactHintBadge::textFont() const
{
    QFont f = font();
    f.setPointSizeF(11);
    f.setWeight(QFont::Medium);
    return f;
}

// The paddings of 10, the glyph width and the spacing are used again in paintEvent, so both must
// change together. Text 150.2 wide gives 183.2, rounded up to 184, and the two margins make it
// 212.
QSize CompactHintBadge::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    const double width = 10 + glyphWidth + spacing + metrics.horizontalAdvance(text()) + 10;
    const double height = 5 + std::max(metrics.height(), 12.0) + 5;
    return QSize(int(std::ceil(width)) + 2 * margin, int(std::ceil(height)) + 2 * margin);
}

void CompactHintBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const double radius = capsule.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(capsule, radius, radius);

    // Two soft shadows: black 20 % lower and wider, black 12 % close.
    for (const auto& [alpha, blur, dy] : {std::tuple{0.20, 8.0, 3.0}, std::tuple{0.12, 2.0, 1.0}}) {
        // Filled shapes are stacked from the largest to the smallest, so the shadow darkens
        // towards the capsule. The wide one uses eight layers of alpha 3, the close one two layers
        // of alpha 7.
        for (int step = int(blur); step > 0; --step) {
            QPainterPath ring;
            ring.addRoundedRect(capsule.translated(0, dy).adjusted(-step, -step, step, step), radius + step, radius + step);
            painter.fillPath(ring, QColor(0, 0, 0, int(255 * alpha / blur / 2)));
        }
    }
    // The shadow layers are filled right through the middle, so the window colour has to cover
    // them before the tint is laid on.
    painter.fillPath(shape, palette().color(QPalette::Window));
    QColor tint = blue;
    tint.setAlphaF(0.16);
    painter.fillPath(shape, tint);
    QColor outline = blue;
    outline.setAlphaF(0.45);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);

    // The pointer glyph, then the text.
    const double x = capsule.left() + 10;
    const double cy = capsule.center().y();
    QPainterPath arrow;
    // The tip is at the upper left; the shape is 10 high around the centre line and glyphWidth
    // wide.
    arrow.moveTo(x, cy - 5);
    arrow.lineTo(x + glyphWidth, cy + 1);
    arrow.lineTo(x + 4.2, cy + 1.6);
    arrow.lineTo(x + 2, cy + 5);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.fillPath(arrow, blue);
    painter.setPen(blue);
    painter.setFont(textFont());
    painter.drawText(QRectF(x + glyphWidth + spacing, capsule.top(), capsule.right() - x, capsule.height()),
        Qt::AlignVCenter | Qt::AlignLeft, text());
}
