#pragma once

#include <QString>

#include <optional>

class ClipboardItem;

// The SVG markup of an item's file: its whole text when the file, read as
// UTF-8 and trimmed, begins with "<?xml" or "<svg"; absent otherwise. Only a
// short prefix is read to decide, and files larger than maximumFileSize are
// never read (the call runs on the GUI thread).
namespace SvgFileText {
inline constexpr qint64 maximumFileSize = 4 * 1024 * 1024;
inline constexpr qint64 prefixSize = 4096;
std::optional<QString> svgFileText(const ClipboardItem& item);
// Whether the file is SVG markup, from its first prefixSize bytes only (for
// building a menu; the whole text is read when the user picks the entry).
bool isSvgFile(const ClipboardItem& item);
} // namespace SvgFileText
