/*
 * Hands out fonts by point size, building one on a miss. Only the size is the key, so sizes
 * already cached keep the old family until clear() is called.
 */
#include "Model/CodeFontCache.h"

#include <QFontDatabase>

QFont CodeFontCache::font(const QString& family, double size)
{
    const auto it = fonts_.constFind(size);
    if (it != fonts_.constEnd())
        return *it;
    // A 65th distinct size drops all 64 entries before its own is stored.
    if (fonts_.size() >= capacity)
        fonts_.clear();
    const QFont made = makeFont(family, size);
    fonts_.insert(size, made);
    return made;
}

QFont CodeFontCache::makeFont(const QString& family, double size)
{
    QFont font;
    if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
        font = QFont(family);
        font.setWeight(QFont::Normal);
        font.setStyle(QFont::StyleNormal);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    font.setPointSizeF(size);
    return font;
}
