#include "Panel/Rows/ItemPreview.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/ImageCacheService.h"

namespace {

QColor tint(const char* light, const char* dark, bool isDark)
{
    return QColor(QLatin1String(isDark ? dark : light));
}

RowContent::Preview symbolTile(const QString& symbol, const QColor& color)
{
    RowContent::Preview preview;
    preview.kind = RowContent::Preview::Kind::symbol;
    preview.symbol = symbol;
    preview.color = color;
    return preview;
}

QString mediaSymbol(const ClipboardItem& item)
{
    switch (item.mediaSubtype().value_or(MediaSubtype::image)) {
    case MediaSubtype::video:
        return QStringLiteral("film");
    case MediaSubtype::audio:
        return QStringLiteral("music.note");
    case MediaSubtype::image:
        break;
    }
    return QStringLiteral("photo");
}

} // namespace

namespace ItemPreview {

RowContent::Preview of(const ClipboardItem& item, const std::optional<QImage>& thumbnail, bool dark)
{
    const QColor gray = tint("#8E8E93", "#98989D", dark);
    const QColor blue = tint("#007AFF", "#0A84FF", dark);
    switch (item.type()) {
    case ClipboardItemType::text:
        return symbolTile(QStringLiteral("text.alignleft"), gray);
    case ClipboardItemType::link:
        return symbolTile(QStringLiteral("link"), blue);
    case ClipboardItemType::code:
        return symbolTile(QStringLiteral("chevron.left.forwardslash.chevron.right"), tint("#FF2D55", "#FF375F", dark));
    case ClipboardItemType::color:
        if (const auto color = item.resolvedColor()) {
            RowContent::Preview swatch;
            swatch.kind = RowContent::Preview::Kind::swatch;
            swatch.color = *color;
            return swatch;
        }
        return symbolTile(QStringLiteral("paintpalette"), tint("#AF52DE", "#BF5AF2", dark));
    case ClipboardItemType::file:
    case ClipboardItemType::media:
        break;
    }
    const bool isFile = item.type() == ClipboardItemType::file;
    const auto several = item.additionalFileURLStrings();
    if (isFile && several && !several->isEmpty())
        return symbolTile(QStringLiteral("on.my.ipad"), blue);
    if (thumbnail && !thumbnail->isNull()) {
        RowContent::Preview picture;
        picture.kind = RowContent::Preview::Kind::thumbnail;
        picture.image = *thumbnail;
        return picture;
    }
    const auto data = isFile ? item.resolvedFileThumbnailData() : item.resolvedMediaThumbnailData();
    if (!item.fileURL() && !data)
        return isFile ? symbolTile(QStringLiteral("doc"), gray) : symbolTile(mediaSymbol(item), gray);
    return {};
}

QString thumbnailKey(const ClipboardItem& item)
{
    if (const auto url = item.fileURL())
        return ImageCacheService::thumbnailKey(QStringLiteral("thumb_"), *url);
    return ImageCacheService::imageKey(QStringLiteral("thumb_"), item.id());
}

} // namespace ItemPreview
