/*
 * Finishes a classified capture by checking on disk which of a file item's files exist and by
 * building its search text from the link title, a body and the number of files.
 * completeCapturedItem sets availableFileURLs first, because the count in the search text is taken
 * from it. previewText stands in for the body when the item has no text.
 */
#include "Capture/CapturedItemCompletion.h"

#include "Model/ClipboardItem.h"
#include "Recognition/Code/TextLength.h"

#include <QFileInfo>

namespace CapturedItemCompletion {

namespace {
constexpr qsizetype previewLength = 200;

// A folder copied as "file:///home/me/Photos/" is named "Photos", not by
// the empty text after its trailing slash.
QString lastPathComponent(const QUrl& url)
{
    QString path = url.path();
    // The size test ends the loop at a bare "/", which would otherwise be cut to nothing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.section(QLatin1Char('/'), -1);
}

bool fileExists(const QUrl& url)
{
    // The scheme is tested first, so a URL that is not a local file counts as missing without
    // touching the disk.
    return url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
}

QList<QUrl> availableFiles(const CapturedItem& item)
{
    QList<QUrl> available;
    if (item.fileURL && fileExists(*item.fileURL))
        available.append(*item.fileURL);
    for (const QString& entry : item.additionalFileURLStrings.value_or(QStringList())) {
        // Strict parsing leaves a malformed entry invalid instead of repairing it, so it is
        // skipped and never looked up under a guessed path.
        const QUrl url(entry, QUrl::StrictMode);
        if (url.isValid() && fileExists(url))
            available.append(url);
    }
    return available;
}
} // namespace

std::optional<QString> previewText(const CapturedItem& item)
{
    switch (item.type) {
    case ClipboardItemType::text:
    case ClipboardItemType::link:
    case ClipboardItemType::code:
        if (!item.textContent)
            return std::nullopt;
        return TextLength::leftCharacters(*item.textContent, previewLength);
    case ClipboardItemType::file:
        if (!item.fileURL)
            return std::nullopt;
        return lastPathComponent(*item.fileURL);
    case ClipboardItemType::media:
        return item.fileURL ? lastPathComponent(*item.fileURL) : QStringLiteral("Image");
    case ClipboardItemType::color:
        // The notation as it was copied wins over the hexadecimal value.
        return item.textContent ? item.textContent : item.colorHex;
    }
    return std::nullopt;
}

CapturedItem completeCapturedItem(CapturedItem item)
{
    // Other kinds lose any list they came with, so only file items carry one.
    if (item.type == ClipboardItemType::file)
        item.availableFileURLs = availableFiles(item);
    else
        item.availableFileURLs.reset();

    // Text is searchable up to the row's limit, not just its preview. Without text the body is the
    // file name, "Image" or the colour value.
    std::optional<QString> body;
    if (item.textContent)
        body = TextLength::leftCharacters(*item.textContent, ClipboardItem::textContentLimit);
    else
        body = previewText(item);

    QStringList parts;
    if (item.linkTitle)
        parts.append(*item.linkTitle);
    if (body)
        parts.append(*body);
    // Counts the files found, not those copied: three files with one missing add "2 Items", found
    // as "2 items". A single file adds nothing.
    if (item.type == ClipboardItemType::file && item.availableFileURLs && item.availableFileURLs->size() >= 2)
        parts.append(QString::number(item.availableFileURLs->size()) + QStringLiteral(" Items"));
    item.searchableText = parts.join(QLatin1Char(' ')).toLower();
    return item;
}

} // namespace CapturedItemCompletion
