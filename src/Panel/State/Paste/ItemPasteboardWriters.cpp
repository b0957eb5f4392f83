/*
 * Turns a history item into MIME data, by one route for pasting and another for dragging. Each
 * route switches on the item's type and hands over to a helper for text, colour, media or files,
 * and the helpers share the small builders at the top. Where a helper has nothing to give, the
 * paste route answers with empty MIME data, while the drag route returns a DragWriters without
 * any, meaning that the item cannot be dragged. Only the drag of image bytes writes to disk,
 * through the DragTemporaryFiles the caller supplies.
 */
#include "Panel/State/Paste/ItemPasteboardWriters.h"

#include "Model/ClipboardItem.h"
#include "Panel/State/Drag/DragTemporaryFiles.h"
#include "Panel/State/Paste/LazyPngMimeData.h"
#include "Platform/Desktop/Pasteboard.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRgba64>

#include <cstring>

namespace ItemPasteboardWriters {
namespace {

const QString figmaElementText = QStringLiteral("Figma Element");

void setText(QMimeData& mime, const QString& text)
{
    mime.setText(text);
    mime.setData(utf8Text, text.toUtf8());
}

// Packs red, green, blue and alpha, in that order, as 16-bit values in the machine's byte order, 8
// bytes in all. Opaque red gives FF FF 00 00 00 00 FF FF.
QByteArray colorData(const QColor& color)
{
    const QRgba64 rgba = color.rgba64();
    const quint16 channels[4] = {rgba.red(), rgba.green(), rgba.blue(), rgba.alpha()};
    QByteArray bytes(sizeof channels, Qt::Uninitialized);
    std::memcpy(bytes.data(), channels, sizeof channels);
    return bytes;
}

// Files as X11 file managers and editors take them.
std::unique_ptr<QMimeData> fileContents(const QList<QUrl>& files)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(files);
    QByteArray copied("copy");
    QStringList paths;
    for (const QUrl& file : files) {
        copied += '\n' + file.toEncoded();
        paths.append(file.toLocalFile());
    }
    mime->setData(gnomeCopiedFiles, copied);
    setText(*mime, paths.join(QLatin1Char('\n')));
    return mime;
}

// Image bytes under their own type (and PNG on request); nullptr when the
// bytes name no image type.
std::unique_ptr<QMimeData> imageContents(const QByteArray& bytes)
{
    const auto type = imageMimeType(bytes);
    if (!type)
        return nullptr;
    return std::make_unique<LazyPngMimeData>(bytes, *type);
}

bool fileExists(const QUrl& url)
{
    // A folder counts as existing too; a URL that is not a local file never does.
    return url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
}

// The item's existing files: the bookmarked file first, then the additional
// URL strings (parsed as URLs, not as paths), in order.
QList<QUrl> existingFiles(const ClipboardItem& item)
{
    QList<QUrl> files;
    if (const auto bookmarked = item.bookmarkedFileURL(); bookmarked && fileExists(bookmarked->url))
        files.append(bookmarked->url);
    for (const QString& string : item.additionalFileURLStrings().value_or(QStringList())) {
        // A bare path such as "/tmp/a" parses without a scheme, is therefore not a local file URL,
        // and is left out by fileExists().
        const QUrl url(string, QUrl::StrictMode);
        if (url.isValid() && fileExists(url))
            files.append(url);
    }
    return files;
}

std::unique_ptr<QMimeData> textPasteContents(const ClipboardItem& item, bool plainText)
{
    auto mime = std::make_unique<QMimeData>();
    if (const auto text = item.fullText())
        setText(*mime, *text);
    if (const auto html = item.htmlContent(); html && shouldWriteHTML(item, plainText))
        mime->setHtml(*html);
    return mime;
}

// Pasted, the text goes first; dragged, the colour.
enum class ColorOrder { textFirst, colorFirst };

std::unique_ptr<QMimeData> colorContents(
    const std::optional<QColor>& color, const std::optional<QString>& text, ColorOrder order)
{
    auto mime = std::make_unique<QMimeData>();
    // Formats are offered in the order they are set, so the colour is set either before or after
    // the text, never in both places.
    if (color && order == ColorOrder::colorFirst)
        mime->setData(PasteboardType::color, colorData(*color));
    if (text)
        setText(*mime, *text);
    if (color && order == ColorOrder::textFirst)
        mime->setData(PasteboardType::color, colorData(*color));
    return mime;
}

std::unique_ptr<QMimeData> mediaPasteContents(const ClipboardItem& item)
{
    // A bookmarked file wins over stored image bytes, whatever the media subtype.
    if (const auto bookmarked = item.bookmarkedFileURL())
        return fileContents({bookmarked->url});
    // A pinned copy takes its bytes from the item it refers to. The shared pointer has to stay in
    // scope as long as source is used, since source may refer to what it holds.
    const std::shared_ptr<ClipboardItem> reference = item.pinnedReference();
    const ClipboardItem& source = reference ? *reference : item;
    // The full image is preferred; the thumbnail serves only when there is none.
    const auto bytes = source.mediaImageData() ? source.mediaImageData() : source.mediaThumbnailData();
    if (!bytes || item.mediaSubtype() != MediaSubtype::image)
        return nullptr;
    return imageContents(*bytes);
}

std::unique_ptr<QMimeData> filePasteContents(const ClipboardItem& item)
{
    const QList<QUrl> files = existingFiles(item);
    if (files.isEmpty())
        return nullptr;
    // A single image file pastes as the image, with its path as text.
    if (files.size() == 1 && isImageFile(files.front())) {
        QFile file(files.front().toLocalFile());
        if (file.open(QIODevice::ReadOnly)) {
            // The extension only made the file a candidate; here its content decides. A file named
            // photo.png that holds plain text gives nullptr and is pasted as a file below, as is
            // one that cannot be opened.
            if (auto mime = imageContents(file.readAll())) {
                setText(*mime, files.front().toLocalFile());
                return mime;
            }
        }
    }
    return fileContents(files);
}

DragWriters textDragWriters(const ClipboardItem& item)
{
    auto mime = std::make_unique<QMimeData>();
    if (item.type() == ClipboardItemType::link) {
        const QString trimmed = item.fullText().value_or(QString()).trimmed();
        const QUrl url(trimmed, QUrl::StrictMode);
        // Text without a scheme, such as a bare host name, can still be a valid URL, so the scheme
        // is checked separately. Without one the link is dragged only as HTML and text.
        if (!trimmed.isEmpty() && url.isValid() && !url.scheme().isEmpty()) {
            mime->setUrls({url});
            QString mozilla = trimmed;
            if (const auto title = item.resolvedLinkTitle(); title && !title->isEmpty())
                mozilla += QLatin1Char('\n') + *title;
            // Browsers read this type as UTF-16.
            mime->setData(mozillaURL, QByteArray(reinterpret_cast<const char*>(mozilla.utf16()), mozilla.size() * 2));
        }
    }
    if (const auto html = item.resolvedHTMLContent())
        mime->setHtml(*html);
    // The marker text is no content of its own, so it is left out and the HTML goes alone.
    if (const auto text = item.fullText(); text && !isFigmaElementText(item))
        setText(*mime, *text);
    // With no form set there is nothing to drag, which the caller recognises by the missing
    // mimeData.
    if (mime->formats().isEmpty())
        return {};
    return {std::move(mime), {}};
}

DragWriters fileDragItems(const ClipboardItem& item)
{
    const QList<QUrl> files = existingFiles(item);
    if (files.isEmpty())
        return {};
    return {fileContents(files), {}};
}

DragWriters imageDragItems(const ClipboardItem& item, DragTemporaryFiles& files)
{
    const auto bytes = item.resolvedMediaImageData() ? item.resolvedMediaImageData() : item.resolvedMediaThumbnailData();
    if (item.mediaSubtype() == MediaSubtype::image && bytes) {
        if (auto mime = imageContents(*bytes)) {
            DragWriters writers;
            // The bytes are carried in any case; the file is added for receivers that take only
            // URLs. If writing fails, the drag goes on without it. A written file is also listed
            // in temporaryFiles, or the caller would not know to remove it.
            if (const auto file = files.write(*bytes, item)) {
                mime->setUrls({*file});
                writers.temporaryFiles.append(*file);
            }
            writers.mimeData = std::move(mime);
            return writers;
        }
    }
    // Reached when the item is no image, has no bytes, or its bytes are not recognised as an
    // image; its title is then dragged as text.
    const QString title = item.displayTitle().value_or(QString());
    if (title.isEmpty())
        return {};
    auto mime = std::make_unique<QMimeData>();
    setText(*mime, title);
    return {std::move(mime), {}};
}

} // namespace

std::unique_ptr<QMimeData> pasteContents(const ClipboardItem& item, bool plainText)
{
    std::unique_ptr<QMimeData> mime;
    switch (item.type()) {
    case ClipboardItemType::text:
    case ClipboardItemType::link:
    case ClipboardItemType::code:
        mime = textPasteContents(item, plainText);
        break;
    case ClipboardItemType::color:
        mime = colorContents(item.sourceColor(), colorPasteText(item), ColorOrder::textFirst);
        break;
    case ClipboardItemType::media:
        mime = mediaPasteContents(item);
        break;
    case ClipboardItemType::file:
        mime = filePasteContents(item);
        break;
    }
    // The media and file helpers may return nullptr; callers of this function get an object to use
    // in every case.
    return mime ? std::move(mime) : std::make_unique<QMimeData>();
}

DragWriters dragPasteboardWriters(const ClipboardItem& item, DragTemporaryFiles& files)
{
    // Held here for the whole call, because the helpers read the item through a plain reference.
    const std::shared_ptr<const ClipboardItem> resolved = item.resolvedItem();
    switch (resolved->type()) {
    case ClipboardItemType::text:
    case ClipboardItemType::link:
    case ClipboardItemType::code:
        return textDragWriters(*resolved);
    case ClipboardItemType::color: {
        auto mime = colorContents(resolved->resolvedColor(), colorPasteText(*resolved), ColorOrder::colorFirst);
        if (mime->formats().isEmpty())
            return {};
        return {std::move(mime), {}};
    }
    case ClipboardItemType::media:
        // Media that has a file is dragged as that file, so a temporary file is written only for
        // media without one.
        if (resolved->resolvedFileURLString() || resolved->bookmarkedFileURL())
            return fileDragItems(*resolved);
        return imageDragItems(*resolved, files);
    case ClipboardItemType::file:
        return fileDragItems(*resolved);
    }
    return {};
}

bool shouldWriteHTML(const ClipboardItem& item, bool plainText)
{
    return !plainText || isFigmaElementText(item);
}

bool isFigmaElementText(const ClipboardItem& item)
{
    return item.textContent() == figmaElementText;
}

std::optional<QString> colorPasteText(const ClipboardItem& item)
{
    // The hex is used only when the item has no text at all. Trimming comes after that choice, so
    // " #FF0000 " becomes "#FF0000", and text of spaces alone gives no value.
    const auto text = item.fullText() ? item.fullText() : item.resolvedColorHex();
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

bool isImageFile(const QUrl& url)
{
    // Only the name is matched, so the file is not opened and need not exist.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.path(), QMimeDatabase::MatchExtension);
    return type.isValid() && type.name().startsWith(QLatin1String("image/"));
}

} // namespace ItemPasteboardWriters
