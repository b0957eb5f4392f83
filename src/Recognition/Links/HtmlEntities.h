#pragma once

#include <QString>

// Replaces the character references of a title or description read from raw
// HTML: decimal and hexadecimal numeric references first (a reference that
// names no valid character stays as written), then a fixed table of 16 named
// entities, in table order, lower case and with their semicolon only.
QString decodeHTMLEntities(const QString& text);
