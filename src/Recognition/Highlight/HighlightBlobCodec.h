#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The blob of highlighted lines kept in an item: a compact UTF-8 JSON object
// with one member per line, named by its line key, whose value is the
// standard Base64 text of the line's archive.
class HighlightBlobCodec {
public:
    static QByteArray encode(const QHash<QString, QByteArray>& lines);
    // Nothing when the bytes are not such an object: not JSON, not an
    // object, or a member that is not a Base64 string.
    static std::optional<QHash<QString, QByteArray>> decode(const QByteArray& json);
};
