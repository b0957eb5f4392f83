#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// Symbol pictures for rows and previews, made once per name, size, colour
// and scale and then taken from the process's pixmap cache, so a warm paint
// renders no SVG.
namespace RowSymbols {
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio);
}
