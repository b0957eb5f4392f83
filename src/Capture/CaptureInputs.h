#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What one accepted pasteboard change held, where it came from and the
// capture settings in force at that moment. Taken on the main thread, then
// handed by value to classification, which may run on any thread: the
// record owns all its data and refers to no pasteboard, model or settings.
struct CaptureInputs {
    // Type identifiers in pasteboard order (see PasteboardType); read by the
    // filters, not by classification.
    QStringList types;
    std::optional<QString> string;
    std::optional<QString> htmlString;
    // File URLs only, in pasteboard order; absent or empty when none.
    std::optional<QList<QUrl>> fileURLs;
    // The "application/x-color" data: four 16-bit channels (red, green,
    // blue, alpha) in the machine's byte order, or, as Qt's X11 clipboard
    // delivers it, the colour's "#rrggbb" name.
    std::optional<QByteArray> colorData;
    std::optional<QByteArray> rawImageBytes;
    // True when rawImageBytes were encoded here as PNG and are stored as
    // they are; false when they were read as offered and classification
    // re-encodes them.
    bool imageBytesAreStorageReady = false;
    // The plain text is SVG markup; copied together with image data it is
    // captured as the image.
    bool textIsSVGMarkup = false;
    // The application frontmost when the change was seen (desktop-file id or
    // WM_CLASS, and its display name).
    std::optional<QString> bundleId;
    std::optional<QString> appName;
    // The page the copy came from, as the browser wrote it.
    std::optional<QString> sourceURL;
    // The title the source gave a copied URL.
    std::optional<QString> urlName;
    // Not read by classification; storing marks the item with it.
    bool isFromPasswordManager = false;
    // Settings snapshots.
    bool detectCode = true;
    bool filterAdultContent = true;
    bool removeTrackingParameters = false;
    QStringList excludedURLPatterns;
};
