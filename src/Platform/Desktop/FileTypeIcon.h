#pragma once

#include <QImage>
#include <QMimeType>
#include <QString>

// The picture of a file that gives no thumbnail of its own: the desktop icon
// theme's icon for the file's type when the theme has one, else our own
// drawing of the type's kind. Desktops without an icon theme (Qt's theme is
// then "hicolor", which holds next to no file-type icons) thus still show a
// folder, a document or a picture instead of an empty square. Main thread
// only: the icon theme is read there.
namespace FileTypeIcon {

enum class Kind { folder, document, text, image, video, audio, archive, severalFiles };

Kind kindOf(const QMimeType& type);
// Our drawing of a kind, pixelSize square; never null.
QImage drawing(Kind kind, int pixelSize);
// The theme's icon for the type of the file at path (by its name and content
// when it exists, by its name when it does not), else the drawing of its kind.
QImage forPath(const QString& path, int pixelSize);

} // namespace FileTypeIcon
