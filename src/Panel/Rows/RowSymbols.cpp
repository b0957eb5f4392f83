/*
 * Looks a symbol up in the pixmap cache and renders it only on a miss.
 */
#include "Panel/Rows/RowSymbols.h"

#include "Platform/Shell/Symbols.h"

#include <QPixmapCache>

namespace RowSymbols {

QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    // The key holds each input of the rendering; rgba includes alpha, so two opacities of one
    // colour stay separate.
    const QString key =
        QStringLiteral("rowsym:%1:%2:%3:%4").arg(name).arg(size).arg(color.rgba(), 0, 16).arg(devicePixelRatio);
    QPixmap found;
    if (QPixmapCache::find(key, &found))
        return found;
    found = Symbols::pixmap(name, size, color, devicePixelRatio);
    QPixmapCache::insert(key, found);
    return found;
}

} // namespace RowSymbols
