#pragma once

#include <QString>

#include <ostream>

// Readable failure messages for texts: long ones are shown by their start
// and their length in UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.left(60).toStdString() << (text.size() > 60 ? "…" : "") << "\" (" << text.size() << " units)";
}
