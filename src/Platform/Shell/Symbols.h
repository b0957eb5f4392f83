#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The symbols the panel and its windows draw, by the names the views use
// ("pin.fill", "trash", "square.grid.2x2", …). Each is taken from the icon
// theme where the theme has a matching icon and from our own drawings
// otherwise, and is painted in one colour.
namespace Symbols {

// The icon of a symbol: the theme's when it has one, else our drawing;
// a null icon for a name nobody knows.
QIcon icon(const QString& name);
// The symbol at a logical size in one colour, sharp on the given scale;
// rendered once per name, size, colour, scale and icon theme and then taken
// from the process's pixmap cache, so a warm paint renders no SVG.
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1);
bool isKnown(const QString& name);

} // namespace Symbols
