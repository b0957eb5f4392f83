/*
 * Converts between the hash of archived lines and the JSON blob, with Base64 making the binary
 * archives fit into JSON strings. Decoding is all or nothing: one bad member discards the whole
 * blob, so a caller never gets only part of the lines.
 */
#include "Recognition/Highlight/HighlightBlobCodec.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray HighlightBlobCodec::encode(const QHash<QString, QByteArray>& lines)
{
    QJsonObject object;
    for (auto line = lines.constBegin(); line != lines.constEnd(); ++line)
        object.insert(line.key(), QString::fromLatin1(line.value().toBase64()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QHash<QString, QByteArray>> HighlightBlobCodec::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    QHash<QString, QByteArray> lines;
    lines.reserve(object.size());
    for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
        if (!member.value().isString())
            return std::nullopt;
        // Without this option invalid characters would be skipped, and a damaged value would
        // decode to wrong bytes.
        auto decoded =
            QByteArray::fromBase64Encoding(member.value().toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        lines.insert(member.key(), *decoded);
    }
    return lines;
}
