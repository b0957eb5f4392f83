#pragma once

#include <QFont>
#include <QHash>
#include <QString>

// The fonts code is drawn in, one per point size, built from a family name.
// A family that is not installed gives the system monospaced font. The
// owner empties the cache when the family changes.
class CodeFontCache {
public:
    // More distinct sizes than this are never asked for in practice; the
    // cap only keeps a misbehaving caller from growing it without end.
    static constexpr qsizetype capacity = 64;

    QFont font(const QString& family, double size);
    void clear() { fonts_.clear(); }
    qsizetype count() const { return fonts_.size(); }

    // The font for family at size, uncached.
    static QFont makeFont(const QString& family, double size);

private:
    QHash<double, QFont> fonts_;
};
