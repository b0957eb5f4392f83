/*
 * Turns a file type into a picture. forPath() resolves the MIME type and asks the icon theme
 * first; when the theme yields no usable image, kindOf() reduces the type to a coarse kind and
 * drawing() renders the SVG resource that drawingName() picks for it. Nothing is cached, so each
 * call repeats the work.
 */
#include "Platform/Desktop/FileTypeIcon.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// The result is the base name of a resource under :/fileicons, so a new kind needs both a case
// here and an SVG of that name.
const char* drawingName(FileTypeIcon::Kind kind)
{
    using Kind = FileTypeIcon::Kind;
    switch (kind) {
    case Kind::folder:
        return "folder";
    case Kind::text:
        return "text";
    case Kind::image:
        return "image";
    case Kind::video:
        return "video";
    case Kind::audio:
        return "audio";
    case Kind::archive:
        return "archive";
    case Kind::severalFiles:
        return "several-files";
    case Kind::document:
        break;
    }
    return "document";
}

// Archives by their own type: documents kept in a zip container (office
// files) inherit "application/zip" and are no archives to the user.
bool isArchive(const QMimeType& type)
{
    // Compared by exact name, with no inheritance or alias lookup.
    static const QStringList archives{
        QStringLiteral("application/zip"),
        QStringLiteral("application/x-tar"),
        QStringLiteral("application/gzip"),
        QStringLiteral("application/x-bzip2"),
        QStringLiteral("application/x-xz"),
        QStringLiteral("application/x-lzma"),
        QStringLiteral("application/zstd"),
        QStringLiteral("application/x-7z-compressed"),
        QStringLiteral("application/vnd.rar"),
        QStringLiteral("application/x-compressed-tar"),
        QStringLiteral("application/x-bzip2-compressed-tar"),
        QStringLiteral("application/x-xz-compressed-tar"),
        QStringLiteral("application/x-zstd-compressed-tar"),
        QStringLiteral("application/x-archive"),
        QStringLiteral("application/x-cpio"),
    };
    return archives.contains(type.name());
}

// The theme's icon for the type: its own icon name, then the generic one.
QIcon themeIcon(const QMimeType& type)
{
    // The name is checked first, so a missing specific icon falls through to the generic one.
    for (const QString& name : {type.iconName(), type.genericIconName()})
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    return {};
}

} // namespace

namespace FileTypeIcon {

// The order of the tests matters: image/svg+xml also descends from text/plain through XML, so the
// image test has to come before the text test.
Kind kindOf(const QMimeType& type)
{
    const QString name = type.name();
    if (type.inherits(QStringLiteral("inode/directory")))
        return Kind::folder;
    if (name.startsWith(QLatin1String("image/")))
        return Kind::image;
    if (name.startsWith(QLatin1String("video/")))
        return Kind::video;
    if (name.startsWith(QLatin1String("audio/")))
        return Kind::audio;
    if (isArchive(type))
        return Kind::archive;
    if (type.inherits(QStringLiteral("text/plain")))
        return Kind::text;
    return Kind::document;
}

QImage drawing(Kind kind, int pixelSize)
{
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this, garbage would show around the
    // drawing.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/fileicons/%1.svg").arg(QLatin1String(drawingName(kind))));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, pixelSize, pixelSize));
    return image;
}

QImage forPath(const QString& path, int pixelSize)
{
    const QMimeDatabase types;
    // With no file to read, the type comes from the extension alone.
    const QMimeType type =
        QFileInfo::exists(path) ? types.mimeTypeForFile(path) : types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The ratio 1.0 keeps the size in real pixels on scaled screens.
    if (const QIcon icon = themeIcon(type); !icon.isNull())
        if (QImage made = icon.pixmap(QSize(pixelSize, pixelSize), 1.0).toImage(); !made.isNull())
            return made;
    return drawing(kindOf(type), pixelSize);
}

} // namespace FileTypeIcon
