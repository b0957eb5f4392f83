#pragma once

#include <QString>

#include <array>
#include <optional>

// The kind of a history item, stored by its raw value (the case name).
enum class ClipboardItemType { text, link, file, color, media, code };

namespace ClipboardItemTypes {
inline constexpr std::array<ClipboardItemType, 6> allCases{ClipboardItemType::text, ClipboardItemType::link,
    ClipboardItemType::file, ClipboardItemType::color, ClipboardItemType::media, ClipboardItemType::code};

QString rawValue(ClipboardItemType type);
// Exact and case-sensitive; any other text gives no value.
std::optional<ClipboardItemType> fromRawValue(const QString& raw);
} // namespace ClipboardItemTypes

// The kind of a media item, stored by its raw value.
enum class MediaSubtype { image, video, audio };

namespace MediaSubtypes {
QString rawValue(MediaSubtype subtype);
std::optional<MediaSubtype> fromRawValue(const QString& raw);
} // namespace MediaSubtypes
