/*
 * Packs an AttributedText into one flat byte record and unpacks it again. encode first refuses
 * sizes its 32-bit counts could not carry, then appends the fields in a fixed order; decode walks
 * the same order with a single ByteReader, takes each run through takeRun and gives up at the
 * first mismatch. Records outlive the process, so a change to a field's order or width must be
 * made on both sides and needs a new version number.
 */
#include "Recognition/Highlight/HighlightLineArchive.h"

#include "Platform/Core/ByteReader.h"

#include <QtEndian>

#include <limits>

namespace {

constexpr char magic[] = {'S', 'H', 'L'};
constexpr quint8 version = 1;
constexpr qsizetype runSize = 4 * 4 + 1;

enum Flag : quint8 { ForegroundSet = 1, BackgroundSet = 2, Bold = 4, Italic = 8, AllFlags = 15 };

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Only the flag byte is tested: decode has already checked that whole runs remain, so the four
// reads before it cannot fall short.
std::optional<TextRun> takeRun(ByteReader& cursor)
{
    const auto start = cursor.u32();
    const auto length = cursor.u32();
    const auto foreground = cursor.u32();
    const auto background = cursor.u32();
    const auto flags = cursor.u8();
    if (!flags || (*flags & ~AllFlags))
        return std::nullopt;
    TextRun run;
    run.start = *start;
    run.length = *length;
    if (*flags & ForegroundSet)
        run.style.foreground = QColor::fromRgba(*foreground);
    if (*flags & BackgroundSet)
        run.style.background = QColor::fromRgba(*background);
    run.style.bold = *flags & Bold;
    run.style.italic = *flags & Italic;
    return run;
}

} // namespace

std::optional<QByteArray> HighlightLineArchive::encode(const AttributedText& line)
{
    constexpr auto limit = std::numeric_limits<quint32>::max();
    // A run takes 17 bytes, so the run limit is 4294967295 / 17 = 252645135.
    if (line.text().size() > limit / 2 || line.runs().size() > limit / runSize)
        return std::nullopt;
    QByteArray out;
    out.reserve(4 + 4 + 2 * line.text().size() + 4 + runSize * line.runs().size());
    out.append(magic, sizeof magic);
    out.append(static_cast<char>(version));
    put32(out, static_cast<quint32>(line.text().size()));
    for (const QChar unit : line.text()) {
        char bytes[2];
        qToLittleEndian(unit.unicode(), bytes);
        out.append(bytes, 2);
    }
    put32(out, static_cast<quint32>(line.runs().size()));
    for (const TextRun& run : line.runs()) {
        const TextStyle& style = run.style;
        put32(out, static_cast<quint32>(run.start));
        put32(out, static_cast<quint32>(run.length));
        // An unset colour is written as 0, which is also transparent black; the flag bit tells the
        // two apart.
        put32(out, style.foreground.isValid() ? style.foreground.rgba() : 0);
        put32(out, style.background.isValid() ? style.background.rgba() : 0);
        const quint8 flags = (style.foreground.isValid() ? ForegroundSet : 0)
            | (style.background.isValid() ? BackgroundSet : 0) | (style.bold ? Bold : 0) | (style.italic ? Italic : 0);
        out.append(static_cast<char>(flags));
    }
    return out;
}

std::optional<AttributedText> HighlightLineArchive::decode(QByteArrayView bytes)
{
    if (bytes.size() < 4 || QByteArrayView(bytes.data(), 3) != QByteArrayView(magic, 3)
        || static_cast<quint8>(bytes[3]) != version)
        return std::nullopt;
    ByteReader cursor(bytes, 4);
    const auto units = cursor.u32();
    if (!units)
        return std::nullopt;
    auto text = cursor.utf16(*units);
    const auto count = cursor.u32();
    // Two runs need exactly 34 bytes left, so trailing bytes are refused too. Checking before the
    // reserve below keeps a damaged count from asking for a huge list.
    if (!text || !count || cursor.remaining() != static_cast<qsizetype>(*count) * runSize)
        return std::nullopt;
    QList<TextRun> runs;
    runs.reserve(*count);
    qsizetype end = 0;
    for (quint32 i = 0; i < *count; ++i) {
        const auto run = takeRun(cursor);
        // After a run at 4 of length 3, end is 7: a start of 6 is refused, 7 is accepted.
        // Subtracting the start avoids overflow in a sum.
        if (!run || run->length == 0 || run->start < end || run->length > text->size() - run->start)
            return std::nullopt;
        end = run->start + run->length;
        runs.append(*run);
    }
    return AttributedText(std::move(*text), std::move(runs));
}
