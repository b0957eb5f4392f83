#pragma once

#include <QList>
#include <QMimeData>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class ClipboardItem;
class DragTemporaryFiles;

// The one place that decides which MIME forms a history item leaves the
// panel in: pasted (through the general pasteboard) or dragged out. Main
// thread only; neither writer touches a pasteboard or the capture monitor.
//
// Forms written (X11 receivers ask for these):
//   text        "text/plain" and "text/plain;charset=utf-8" (UTF-8)
//   HTML        "text/html"
//   files       "text/uri-list", "x-special/gnome-copied-files" and the
//               paths as text
//   link drag   "text/uri-list" and "text/x-moz-url" (URL, then the title)
//   colour      "application/x-color" (four 16-bit channels)
//   image       the bytes under their own type; other formats than PNG are
//               offered as PNG too, converted only when a receiver asks
namespace ItemPasteboardWriters {

inline constexpr QLatin1StringView utf8Text{"text/plain;charset=utf-8"};
inline constexpr QLatin1StringView gnomeCopiedFiles{"x-special/gnome-copied-files"};
inline constexpr QLatin1StringView mozillaURL{"text/x-moz-url"};

// What the paste path writes for item (the caller resolves a pinned copy to
// its pinned item first). Empty when the item has nothing to paste.
std::unique_ptr<QMimeData> pasteContents(const ClipboardItem& item, bool plainText);

struct DragWriters {
    // nullptr when the item cannot be dragged.
    std::unique_ptr<QMimeData> mimeData;
    // Drag files written for this drag; the caller schedules their removal.
    QList<QUrl> temporaryFiles;
};
// What a drag of item carries; works on the item's resolved item.
DragWriters dragPasteboardWriters(const ClipboardItem& item, DragTemporaryFiles& files);

// HTML goes along unless plain text was asked for; an element of the design
// tool keeps it always, its HTML being its content.
bool shouldWriteHTML(const ClipboardItem& item, bool plainText);
bool isFigmaElementText(const ClipboardItem& item);
// The item's text, else its hex, trimmed; absent when nothing is left.
std::optional<QString> colorPasteText(const ClipboardItem& item);
// Whether the file's extension names an image type.
bool isImageFile(const QUrl& url);

} // namespace ItemPasteboardWriters
