/*
 * Translates the item and media kinds to stored text and back through two name tables. An enum
 * value is the index into its table, so both directions depend on the table order matching the
 * declaration order.
 */
#include "Model/ClipboardItemType.h"

namespace {
const std::array<QString, 6> itemTypeNames{QStringLiteral("text"), QStringLiteral("link"), QStringLiteral("file"),
    QStringLiteral("color"), QStringLiteral("media"), QStringLiteral("code")};
const std::array<QString, 3> mediaSubtypeNames{QStringLiteral("image"), QStringLiteral("video"), QStringLiteral("audio")};
} // namespace

QString ClipboardItemTypes::rawValue(ClipboardItemType type)
{
    return itemTypeNames[static_cast<std::size_t>(type)];
}

std::optional<ClipboardItemType> ClipboardItemTypes::fromRawValue(const QString& raw)
{
    // A match at index i becomes the enumerator with value i: "color" is found at 3, which is
    // ClipboardItemType::color.
    for (std::size_t i = 0; i < itemTypeNames.size(); ++i)
        if (itemTypeNames[i] == raw)
            return static_cast<ClipboardItemType>(i);
    return std::nullopt;
}

QString MediaSubtypes::rawValue(MediaSubtype subtype)
{
    return mediaSubtypeNames[static_cast<std::size_t>(subtype)];
}

std::optional<MediaSubtype> MediaSubtypes::fromRawValue(const QString& raw)
{
    for (std::size_t i = 0; i < mediaSubtypeNames.size(); ++i)
        if (mediaSubtypeNames[i] == raw)
            return static_cast<MediaSubtype>(i);
    return std::nullopt;
}
