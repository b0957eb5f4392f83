/*
 * Lets GoogleTest print Qt geometry in failure messages. It finds these overloads by
 * argument-dependent lookup, so they belong in the global namespace beside Qt's types.
 */
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <ostream>

// Readable failure messages for Qt geometry values.
inline void PrintTo(const QRectF& r, std::ostream* os)
{
    *os << "QRectF(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QSizeF& s, std::ostream* os)
{
    *os << "QSizeF(" << s.width() << " x " << s.height() << ")";
}
inline void PrintTo(const QPointF& p, std::ostream* os)
{
    *os << "QPointF(" << p.x() << ", " << p.y() << ")";
}
