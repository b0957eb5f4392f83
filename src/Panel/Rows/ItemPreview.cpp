/*
 * Chooses the picture a row shows for an item. Text, links, code and colours are settled in of()
 * itself; files and media go on to fileOrMedia, which tries the group icon, then the thumbnail,
 * then a symbol. The caller passes in the thumbnail, the theme and the Shift state, so the result
 * holds only as long as those inputs do.
 */
#include "Panel/Rows/ItemPreview.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Platform/Core/Bundle.h"

#include <QIcon>

namespace {

constexpr int designIconPixels = 128;
constexpr qreal fileManagerIconScale = 1.25;
const QString figmaElementText = QStringLiteral("Figma Element");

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

RowContent::Preview picture(const QImage& image)
{
    RowContent::Preview preview;
    preview.kind = RowContent::Preview::Kind::thumbnail;
    preview.image = image;
    return preview;
}

QString mediaSymbol(const ClipboardItem& item)
{
    // An item without a subtype counts as an image and gets the photo symbol.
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

// Without Shift every design element gets the tile. With Shift held, only one whose text is
// exactly "Figma Element" keeps it; one with other text shows the plain text tile.
bool showsDesignTile(const ClipboardItem& item, bool shiftHeld)
{
    if (!ItemPreview::readsShift(item))
        return false;
    // An element copied without any text keeps its tile whatever Shift does.
    return !shiftHeld || item.textContent() == figmaElementText;
}

RowContent::Preview fileOrMedia(const ClipboardItem& item, const std::optional<QImage>& thumbnail,
    const ItemPreview::Context& context, const QColor& blue, const QColor& gray)
{
    const bool isFile = item.type() == ClipboardItemType::file;
    const auto several = item.additionalFileURLStrings();
    // A group of files is settled before the thumbnail is looked at, so a thumbnail passed for it
    // is ignored.
    if (isFile && several && !several->isEmpty()) {
        if (!context.fileManagerIcon || context.fileManagerIcon->isNull())
            return symbolTile(QStringLiteral("on.my.ipad"), blue);
        RowContent::Preview icon = picture(*context.fileManagerIcon);
        icon.fill = true;
        icon.scale = fileManagerIconScale;
        icon.bordered = false;
        return icon;
    }
    if (thumbnail && !thumbnail->isNull()) {
        RowContent::Preview shown = picture(*thumbnail);
        shown.playBadge = !isFile && item.mediaSubtype() == MediaSubtype::video;
        return shown;
    }
    const auto data = ImageCacheService::storedThumbnailData(item);
    // The symbol is for items with neither a file URL nor stored thumbnail data. With either one
    // but no thumbnail passed in, the preview stays default-constructed and no symbol stands in.
    if (!item.fileURL() && !data)
        return isFile ? symbolTile(QStringLiteral("doc"), context.secondary) : symbolTile(mediaSymbol(item), gray);
    return {};
}

} // namespace

namespace ItemPreview {

RowContent::Preview of(const ClipboardItem& item, const std::optional<QImage>& thumbnail, const Context& context)
{
    const bool dark = context.dark;
    const QColor gray = tint("#8E8E93", "#98989D", dark);
    const QColor blue = tint("#007AFF", "#0A84FF", dark);
    switch (item.type()) {
    case ClipboardItemType::text:
        if (showsDesignTile(item, context.shiftHeld)) {
            RowContent::Preview tile;
            tile.kind = RowContent::Preview::Kind::design;
            tile.image = designIcon();
            return tile;
        }
        return symbolTile(QStringLiteral("text.alignleft"), gray);
    case ClipboardItemType::link:
        return symbolTile(QStringLiteral("link"), blue);
    case ClipboardItemType::code:
        return symbolTile(QStringLiteral("chevron.left.forwardslash.chevron.right"), tint("#FF2D55", "#FF375F", dark));
    case ClipboardItemType::color:
        // A colour that cannot be resolved falls back to the palette symbol.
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
    return fileOrMedia(item, thumbnail, context, blue, gray);
}

bool readsShift(const ClipboardItem& item)
{
    // The item keeps the answer, so a row asks the store for the HTML once.
    return item.type() == ClipboardItemType::text && item.isFigmaElement();
}

QString thumbnailKey(const ClipboardItem& item)
{
    return ImageCacheService::thumbnailKey(item);
}

const QImage& designIcon()
{
    // Loaded at the first call and kept until the process ends, so the returned reference stays
    // valid; a null image from a missing file is kept too and not tried again. QPixmap needs a
    // QGuiApplication, so the first call must come after that is created.
    static const QImage image = [] {
        const QString path = Bundle::resource(QStringLiteral("FigmaIcon"), QStringLiteral("svg"));
        if (path.isEmpty())
            return QImage();
        // The ratio of 1.0 asks for at most 128 × 128 real pixels, whatever the screen's scaling.
        return QIcon(path).pixmap(QSize(designIconPixels, designIconPixels), 1.0).toImage();
    }();
    return image;
}

} // namespace ItemPreview
