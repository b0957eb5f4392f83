/*
 * Turns a block of base64 JSON inside clipboard HTML into a comparable string. parse cuts the
 * block out with extractBlock, decodes it and reads the file key and node list; signature then
 * joins these two. A block that cannot be read gives nothing, while a malformed node entry is only
 * left out of the list.
 */
#include "Capture/FigmaClipboard.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <charconv>

namespace FigmaClipboard {

namespace {
// Base64 that ignores line breaks, blanks and any other character outside
// the alphabet.
std::optional<QByteArray> decodeLenientBase64(const QString& text)
{
    QByteArray filtered;
    filtered.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
            filtered.append(static_cast<char>(u));
    }
    // Only alphabet characters and padding are left, so the abort flag now rejects what filtering
    // cannot mend, such as padding in the middle.
    const auto result = QByteArray::fromBase64Encoding(filtered, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

std::optional<qint64> parseDecimal(const QString& piece)
{
    QByteArray bytes = piece.toLatin1();
    // std::from_chars accepts a minus but no plus, so one plus is removed here. "+5" gives 5 and
    // "-5" gives -5, while "++5" and "+-5" are refused below.
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    if (bytes.startsWith('+') || (piece.startsWith(QLatin1Char('+')) && bytes.startsWith('-')))
        return std::nullopt;
    if (bytes.isEmpty() || bytes == "-")
        return std::nullopt;
    qint64 value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [ptr, ec] = std::from_chars(bytes.constData(), end, value);
    // Trailing characters, as in "12x", and values outside 64 bits give nothing instead of a
    // partial number.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<QString> extractBlock(const QString& name, const QString& html)
{
    const QString start = QStringLiteral("<!--(") + name + QLatin1Char(')');
    const QString end = QStringLiteral("(/") + name + QStringLiteral(")-->");
    const qsizetype startAt = html.indexOf(start);
    if (startAt < 0)
        return std::nullopt;
    const qsizetype contentAt = startAt + start.size();
    const qsizetype endAt = html.indexOf(end, contentAt);
    if (endAt < 0)
        return std::nullopt;
    return html.mid(contentAt, endAt - contentAt);
}

std::optional<Parsed> parse(const QString& html)
{
    const auto content = extractBlock(QStringLiteral("figmeta"), html);
    if (!content)
        return std::nullopt;
    const auto bytes = decodeLenientBase64(*content);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    Parsed parsed;
    // A missing or non-string key does not fail the parse; signature gives nothing for it later.
    const QJsonValue fileKey = object.value(QStringLiteral("fileKey"));
    if (fileKey.isString())
        parsed.fileKey = fileKey.toString();
    const QJsonValue nodes = object.value(QStringLiteral("selectedNodeData"));
    parsed.nodes = parseSelectedNodes(nodes.isString() ? std::optional(nodes.toString()) : std::nullopt);
    return parsed;
}

QList<Node> parseSelectedNodes(const std::optional<QString>& text)
{
    QList<Node> nodes;
    if (!text)
        return nodes;
    for (const QString& entry : text->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "a|5" gives id "a" and type 5. Empty pieces are dropped first, so "|5" has one piece
        // left and is skipped; pieces after the second are ignored.
        const QStringList pieces = entry.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (pieces.size() < 2)
            continue;
        if (const auto type = parseDecimal(pieces[1]))
            nodes.append({pieces[0], *type});
    }
    return nodes;
}

std::optional<QString> signature(const std::optional<QString>& fileKey, const QList<Node>& nodes)
{
    if (!fileKey || nodes.isEmpty())
        return std::nullopt;
    QStringList written;
    written.reserve(nodes.size());
    // For key "K" with nodes a (type 4) and b (type 2) the result is "K|a:4,b:2". The order is
    // kept, so the same nodes listed in another order compare as different.
    for (const Node& node : nodes)
        written.append(node.id + QLatin1Char(':') + QString::number(node.type));
    return *fileKey + QLatin1Char('|') + written.join(QLatin1Char(','));
}

} // namespace FigmaClipboard
