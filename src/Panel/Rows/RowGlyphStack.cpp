#include "Panel/Rows/RowGlyphStack.h"

#include "Platform/Shell/Symbols.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>

#include <cmath>

namespace {

constexpr qreal haloReach = 0.75;
constexpr QPointF haloOffsets[] = {{-haloReach, 0}, {haloReach, 0}, {0, -haloReach}, {0, haloReach}};

// The symbol at origin over four copies of it in the halo's colour, one by one.
void paintCopies(
    QPainter& painter, QPointF origin, const QString& symbol, int size, const QColor& color, const QColor& halo, qreal ratio)
{
    const QPixmap haloPixmap = Symbols::pixmap(symbol, size, halo, ratio);
    for (const QPointF offset : haloOffsets)
        painter.drawPixmap(origin + offset, haloPixmap);
    painter.drawPixmap(origin, Symbols::pixmap(symbol, size, color, ratio));
}

// Where the glyph's origin falls within a device pixel, in sixteenths.
QPoint sixteenthsWithin(QPointF device)
{
    return {qRound((device.x() - std::floor(device.x())) * 16), qRound((device.y() - std::floor(device.y())) * 16)};
}

struct HaloedKey {
    QString symbol;
    int size;
    QRgb color;
    QRgb halo;
    int ratioThousandths;
    QPoint within;
    QString theme;
    bool operator==(const HaloedKey&) const = default;
};

size_t qHash(const HaloedKey& key, size_t seed = 0)
{
    return qHashMulti(
        seed, key.symbol, key.size, key.color, key.halo, key.ratioThousandths, key.within.x(), key.within.y(), key.theme);
}

// The symbol over four copies of it in the halo's colour, as one picture
// with a margin of padding device pixels: made for where the origin falls
// within a device pixel, it has the copies on the pixels a row painting
// them one by one would give them.
QPixmap haloed(const HaloedKey& key, const QColor& color, const QColor& halo, qreal ratio, int padding)
{
    static QHash<HaloedKey, QPixmap> made;
    // A handful of symbols, colours and places; a cap all the same.
    constexpr qsizetype cap = 64;
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    if (made.size() >= cap)
        made.clear();
    const int side = int(std::ceil(key.size * ratio)) + 2 * padding;
    QPixmap picture(side, side);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QPointF origin = (QPointF(padding, padding) + QPointF(key.within) / 16) / ratio;
    paintCopies(painter, origin, key.symbol, key.size, color, halo, ratio);
    painter.end();
    return *made.insert(key, picture);
}

void paintWithHalo(
    QPainter& painter, const QRectF& rect, const QString& symbol, int size, const QColor& color, const QColor& halo)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QPointF origin(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0);
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) {
        paintCopies(painter, origin, symbol, size, color, halo, ratio);
        return;
    }
    const int padding = int(std::ceil(haloReach * ratio)) + 1;
    const QPointF device = toDevice.map(origin);
    const HaloedKey key{
        symbol, size, color.rgba(), halo.rgba(), qRound(ratio * 1000), sixteenthsWithin(device), QIcon::themeName()};
    const QPointF corner(std::floor(device.x()) - padding, std::floor(device.y()) - padding);
    painter.drawPixmap(toDevice.inverted().map(corner), haloed(key, color, halo, ratio, padding));
}

} // namespace

QRectF RowGlyphStack::secondRect(qreal width) const
{
    const qreal right = width - trailingPadding;
    if (glyphs.menuButton)
        // Moved up by 4 so the button's middle meets the pin's.
        return {right - menuFrame, topPadding - 4, menuFrame, menuFrame};
    if (glyphs.deleteButton)
        return {right - deleteSize, topPadding, deleteSize, deleteSize};
    return {};
}

QRectF RowGlyphStack::pinRect(qreal width) const
{
    if (!glyphs.pin)
        return {};
    const QRectF second = secondRect(width);
    const qreal right = second.isEmpty() ? width - trailingPadding : second.left() - spacing;
    return {right - pinSize, topPadding, pinSize, pinSize};
}

QRectF RowGlyphStack::menuButtonRect(qreal width) const
{
    return glyphs.menuButton ? secondRect(width) : QRectF();
}

QRectF RowGlyphStack::deleteRect(qreal width) const
{
    return glyphs.deleteButton ? secondRect(width) : QRectF();
}

void RowGlyphStack::paint(QPainter& painter, qreal width, const QColor& glyphColor, const QColor& halo) const
{
    if (glyphs.pin)
        paintWithHalo(painter, pinRect(width), QStringLiteral("pin.fill"), int(pinSize), glyphColor, halo);
    if (glyphs.menuButton && menuOpacity > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * menuOpacity);
        paintWithHalo(painter, menuButtonRect(width), QStringLiteral("ellipsis"), 12, glyphColor, halo);
        painter.restore();
    }
    if (glyphs.deleteButton)
        paintWithHalo(painter, deleteRect(width), QStringLiteral("xmark.circle.fill"), int(deleteSize), glyphColor, halo);
}
