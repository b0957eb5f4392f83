/*
 * Gives files small pictures: the shared thumbnail cache is asked first, and a file whose MIME
 * type is an image is decoded directly when the cache yields nothing. An entry counts only if the
 * modification time stored inside its PNG equals the file's present one, so the raw bytes are
 * searched before any decoding. Both decoding paths shrink what exceeds the asked square and leave
 * smaller pictures at their size.
 */
#include "Platform/Desktop/Thumbnailer.h"

#include "Platform/Desktop/FileTypeIcon.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

namespace {

// Not owned: the installed object must outlive its use, and null brings the built-in one back.
Thumbnailer* installed = nullptr;

// The cache's folders by the largest side of the pictures they hold.
// A cache entry larger than this is no thumbnail.
constexpr qint64 maximumEntrySize = 16 * 1024 * 1024;

// Ascending, so the smallest sufficient folder is tried first: for a pixelSize of 200, normal is
// skipped and large comes before x-large.
constexpr std::pair<int, const char*> cacheFolders[] = {
    {128, "normal"}, {256, "large"}, {512, "x-large"}, {1024, "xx-large"}};

std::optional<QImage> decodedToFit(const QString& path, int pixelSize)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // This is the size before the automatic rotation, but the box is square, so a quarter turn
    // still fits: 4000x3000 at 256 is decoded as 256x192 and may end as 192x256.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > pixelSize || size.height() > pixelSize))
        reader.setScaledSize(size.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The text of a tEXt chunk of PNG bytes. Qt's reader folds such chunks
// into one description and cuts keys at the first colon, which loses
// "Thumb::MTime", so the chunks are walked here.
std::optional<QByteArray> pngText(const QByteArray& png, const QByteArray& key)
{
    qsizetype at = 8; // after the signature
    while (at + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > quint32(png.size() - at - 12))
            break;
        if (type == "tEXt") {
            const QByteArray body = png.mid(at + 8, length);
            const qsizetype separator = body.indexOf('\0');
            if (separator >= 0 && body.left(separator) == key)
                return body.mid(separator + 1);
        }
        // Length, type and checksum take four bytes each around the data, so a chunk at 8 with 13
        // data bytes puts the next one at 33.
        at += 12 + length;
    }
    return std::nullopt;
}

} // namespace

Thumbnailer& Thumbnailer::shared()
{
    if (installed)
        return *installed;
    static DesktopThumbnailer thumbnailer;
    return thumbnailer;
}

void Thumbnailer::setShared(Thumbnailer* thumbnailer)
{
    installed = thumbnailer;
}

std::optional<QImage> DesktopThumbnailer::cachedThumbnail(const QString& path, int pixelSize)
{
    const QFileInfo file(path);
    if (!file.exists())
        return std::nullopt;
    // Entries are named by the MD5 of the encoded URI, so the encoding must match that of the
    // programs filling the cache; a space, for one, is hashed as %20.
    const QByteArray uri = QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded();
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
    const QString root =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/");
    const QString mtime = QString::number(file.lastModified().toSecsSinceEpoch());
    for (const auto& [side, folder] : cacheFolders) {
        if (side < pixelSize)
            continue;
        QFile entry(root + QLatin1String(folder) + QLatin1Char('/') + name);
        if (!entry.open(QIODevice::ReadOnly) || entry.size() > maximumEntrySize)
            continue;
        QByteArray bytes = entry.readAll();
        // An entry without the chunk is skipped too, since an empty optional never equals a value;
        // the next larger folder may still hold a current one.
        if (pngText(bytes, "Thumb::MTime") != mtime.toLatin1())
            continue;
        // The buffer reads from bytes without copying, so bytes must outlive the reader.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > pixelSize || size.height() > pixelSize))
            reader.setScaledSize(size.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return std::nullopt;
}

std::optional<QImage> DesktopThumbnailer::thumbnail(const QString& path, int pixelSize) const
{
    // Asked before the type is checked, so a file that is no image can still show a picture stored
    // by another program.
    if (auto cached = cachedThumbnail(path, pixelSize))
        return cached;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (!type.name().startsWith(QLatin1String("image/")))
        return std::nullopt;
    return decodedToFit(path, pixelSize);
}

std::optional<QImage> DesktopThumbnailer::fileIcon(const QString& path, int pixelSize) const
{
    return FileTypeIcon::forPath(path, pixelSize);
}
