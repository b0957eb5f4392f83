#pragma once

#include "Model/ClipboardItemType.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The classified result of one capture, made off the main thread and turned
// into a ClipboardItem (or merged into a duplicate) on the main thread.
// A value that owns all its data. Fields that do not apply to the kind stay
// absent (flags false, searchableText empty).
//
// Invariants: a colour always has colorHex and originalColorFormat, media
// always has mediaSubtype, a link always has textContent; mediaImageData,
// mediaThumbnailData and mediaImageHash are set together or not at all;
// fileURL and asyncThumbnailURL are equal when present; the detection fields
// are set on text and code items only.
struct CapturedItem {
    ClipboardItemType type = ClipboardItemType::text;
    std::optional<QString> textContent;
    std::optional<QUrl> fileURL;
    std::optional<QByteArray> fileBookmarkData;
    std::optional<QString> colorHex;
    // "native" for a colour object, "hex" for a bare hexadecimal value,
    // else the notation name of the colour parser.
    std::optional<QString> originalColorFormat;
    std::optional<QByteArray> mediaThumbnailData;
    std::optional<QByteArray> mediaImageData;
    std::optional<MediaSubtype> mediaSubtype;
    // SHA-256 of mediaImageData, 64 lower-case hexadecimal digits.
    std::optional<QString> mediaImageHash;
    std::optional<QString> sourceAppBundleIdentifier;
    std::optional<QString> sourceAppName;
    std::optional<QString> htmlContent;
    bool codeAsText = false;
    std::optional<QString> codeLanguage;
    std::optional<qint64> codeConfidence;
    std::optional<QString> magikaTopLabel;
    std::optional<QString> guesslangLanguage;
    std::optional<qint64> guesslangConfidence;
    std::optional<QString> linkTitle;
    // Absolute URL texts of the second and later files, in pasteboard order.
    std::optional<QStringList> additionalFileURLStrings;
    std::optional<QUrl> asyncThumbnailURL;
    // Lower-cased text that search matches.
    QString searchableText;
    // The item's files that existed at capture time, first file first.
    std::optional<QList<QUrl>> availableFileURLs;
};
