#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The preview of one link page. Every field is optional: a refusal or a
// failure leaves fields absent, and all four absent means nothing was found.
// The two images always come from the same source.
struct LinkMetadata {
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QByteArray> thumbnailData; // PNG, 80 x 80 pixels
    std::optional<QByteArray> previewData; // PNG, 400 x 400 pixels

    bool isEmpty() const { return !title && !description && !thumbnailData && !previewData; }
};
