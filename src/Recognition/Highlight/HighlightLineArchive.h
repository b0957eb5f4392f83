#pragma once

#include "Platform/Highlighter/AttributedText.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The stored form of one highlighted line: a small versioned binary record
// of the text and its runs. Decoding checks every length and bound, so a
// damaged or foreign record reads as absent rather than as a wrong line.
//
// Layout (little-endian): "SHL" and a version byte (1); the text length in
// UTF-16 units (u32) and the units (u16 each); the run count (u32); per run
// its start and length (u32 each), foreground and background as ARGB (u32
// each) and a flag byte (1 foreground set, 2 background set, 4 bold,
// 8 italic). Runs are sorted, non-empty, non-overlapping and inside the text.
class HighlightLineArchive {
public:
    static std::optional<QByteArray> encode(const AttributedText& line);
    static std::optional<AttributedText> decode(QByteArrayView bytes);
};
