#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The lines the hover preview shows of a text or code item: the first
// 20,000 UTF-16 units (never cut inside a surrogate pair), split at every
// line break (a CR LF pair is one break), each line cut at 500 characters,
// at most 40 lines. Truncated when lines were dropped or the text was cut.
struct HoverPreviewLines {
    static constexpr qsizetype textLimit = 20000;
    static constexpr int lineLimit = 40;
    static constexpr int lineCharacters = 500;

    QStringList lines;
    bool truncated = false;

    static HoverPreviewLines of(const QString& text);
};
