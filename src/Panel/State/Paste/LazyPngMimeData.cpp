/*
 * Offers image bytes under their own type and also as PNG, putting off the conversion until a
 * receiver asks for it.
 */
#include "Panel/State/Paste/LazyPngMimeData.h"

#include "Platform/Core/PngData.h"

#include <QImage>
#include <QMimeDatabase>

namespace {
const QString pngType = QStringLiteral("image/png");
} // namespace

LazyPngMimeData::LazyPngMimeData(const QByteArray& bytes, const QString& imageType)
    : bytes_(bytes)
    , imageType_(imageType)
{
    setData(imageType, bytes);
}

QStringList LazyPngMimeData::formats() const
{
    QStringList list = QMimeData::formats();
    if (!list.contains(pngType))
        list.append(pngType);
    return list;
}

bool LazyPngMimeData::hasFormat(const QString& mimeType) const
{
    // Has to agree with formats(), which lists PNG even before it has been made.
    return mimeType == pngType || QMimeData::hasFormat(mimeType);
}

QVariant LazyPngMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType != pngType || imageType_ == pngType)
        return QMimeData::retrieveData(mimeType, type);
    // The result is kept for later requests. A failed conversion is kept as an empty array, so it
    // is not tried again.
    if (!png_)
        png_ = pngData(QImage::fromData(bytes_)).value_or(QByteArray());
    return png_->isEmpty() ? QVariant() : QVariant(*png_);
}

std::optional<QString> imageMimeType(const QByteArray& bytes)
{
    // Judged by the bytes themselves, as there is no file name here.
    const QMimeType type = QMimeDatabase().mimeTypeForData(bytes);
    if (!type.name().startsWith(QLatin1String("image/")))
        return std::nullopt;
    return type.name();
}
