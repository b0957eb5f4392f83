#pragma once

#include <QList>
#include <QString>

#include <optional>

// Reads the "figmeta" block that the design tool writes into the clipboard
// HTML of copied elements and reduces it to a signature (file key plus the
// selected nodes), so that two copies of one selection can be recognised
// even when the rest of their HTML differs. Pure functions.
namespace FigmaClipboard {

struct Node {
    QString id;
    qint64 type = 0;
    bool operator==(const Node&) const = default;
};

struct Parsed {
    std::optional<QString> fileKey;
    QList<Node> nodes;
};

// The text between "<!--(name)" and the first "(/name)-->" after it.
std::optional<QString> extractBlock(const QString& name, const QString& html);
// Nothing when the block is missing or is not base64 of a JSON object.
std::optional<Parsed> parse(const QString& html);
QList<Node> parseSelectedNodes(const std::optional<QString>& text);
std::optional<QString> signature(const std::optional<QString>& fileKey, const QList<Node>& nodes);

} // namespace FigmaClipboard
