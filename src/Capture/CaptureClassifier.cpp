/*
 * Decides what kind of item a clipboard copy becomes. buildCapturedItem() tries a colour object,
 * files, text, picture bytes and finally Figma markup, and the first rule that yields an item
 * wins. Text is itself tried as a link, then a colour, then code or plain text. Some rules end the
 * capture with nothing instead of passing on to the next. The look-ups that need other parts of
 * the program come in through services_, and several of them may be unset. The chosen item gets
 * its source app and then passes through CapturedItemCompletion.
 */
#include "Capture/CaptureClassifier.h"

#include "Capture/CaptureImages.h"
#include "Capture/CapturedItemCompletion.h"
#include "Capture/CodeDetectionMerge.h"
#include "Capture/DesignTools.h"
#include "Capture/LinkDetector.h"
#include "Capture/TrackingLinkCleaner.h"
#include "Capture/TrashLocations.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Model/ColorHex.h"
#include "Platform/Desktop/FileBookmark.h"
#include "Platform/Core/PngData.h"
#include "Recognition/Code/TextLength.h"

#include <QFile>
#include <QImage>
#include <QMimeDatabase>

#include <cstring>

namespace {
// The size of a captured picture's thumbnail, in points: it fits 80 × 80 pixels.
constexpr int thumbnailSize = 40;

// Counted in UTF-16 units: a longer text skips the link and colour tests and goes straight to code
// detection or plain text.
constexpr qsizetype linkAndColorLimit = 100000;
constexpr qint64 textSniffBytes = 8000;

bool isWebScheme(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// "application/x-color": red, green, blue and alpha as 16-bit channels.
// Qt's X11 clipboard converts the type to a colour on the way in, so what
// arrives from there is the colour's "#rrggbb" name instead.
std::optional<QColor> colorFromData(const QByteArray& data)
{
    // Eight raw bytes may happen to begin with the "#" byte, so a name that does not parse falls
    // through to the binary reading.
    if (data.startsWith('#')) {
        const QColor named(QString::fromLatin1(data.trimmed()));
        if (named.isValid())
            return named;
    }
    // Four 16-bit channels, nothing more or less: other bytes are no colour.
    if (data.size() != 8)
        return std::nullopt;
    quint16 channels[4];
    // Copied rather than cast, since the bytes need not be aligned for 16-bit access; the channels
    // are read in the machine's own byte order.
    std::memcpy(channels, data.constData(), sizeof channels);
    return QColor(QRgba64::fromRgba64(channels[0], channels[1], channels[2], channels[3]));
}

// A stored item's text holds at most textContentLimit characters (a longer
// copy keeps its head there and the whole text aside), so a longer text
// equals no pinned one. Such a text is not handed to the store look-up,
// which would copy all of it to compare it.
bool mayEqualAStoredText(const QString& text)
{
    constexpr qsizetype limit = ClipboardItem::textContentLimit;
    // A text has no more characters than UTF-16 units, so the slower count is needed only when the
    // size exceeds the limit.
    return text.size() <= limit || TextLength::characters(text, limit + 1) <= limit;
}
} // namespace

CaptureClassifier::CaptureClassifier(Services services)
    : services_(std::move(services))
{
}

QString CaptureClassifier::normalisedLineEndings(const QString& text)
{
    QString normalised = text;
    // The pairs must go first: replacing lone "\r" before them would turn "a\r\nb" into "a\n\nb".
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalised;
}

bool CaptureClassifier::isDesignTool(const std::optional<QString>& bundleId, const std::optional<QString>& sourceURL)
{
    if (bundleId)
        for (const char* prefix : DesignTools::appIdentifiers)
            if (bundleId->contains(QLatin1String(prefix)))
                return true;
    if (sourceURL) {
        const QString lower = sourceURL->toLower();
        for (const char* host : DesignTools::webHosts)
            if (lower.contains(QLatin1String(host)))
                return true;
    }
    return false;
}

std::optional<QUrl> CaptureClassifier::linkCandidate(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The whole text must be the URL. Text without a scheme, such as "example.com", fails here and
    // is left to LinkDetector.
    const QUrl direct(trimmed, QUrl::StrictMode);
    if (direct.isValid() && isWebScheme(direct) && !direct.host().isEmpty())
        return direct;
    if (const auto detected = LinkDetector::wholeTextLink(trimmed); detected && isWebScheme(*detected))
        return detected;
    return std::nullopt;
}

std::optional<MediaSubtype> CaptureClassifier::mediaSubtypeForFile(const QUrl& url)
{
    // Goes by the file name alone without opening the file; an unknown extension gives the default
    // type and so no subtype.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(url.path(), QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    if (type.name().startsWith(QLatin1String("image/")) || type.inherits(QStringLiteral("image/*")))
        return MediaSubtype::image;
    const bool movie = type.name().startsWith(QLatin1String("video/"));
    const bool audio = type.name().startsWith(QLatin1String("audio/"));
    if (!movie && !audio)
        return std::nullopt;
    // An extension such as ".ts" serves both video and source code, so the contents decide;
    // text-like contents leave the file an ordinary file item.
    if (fileLooksLikeText(url))
        return std::nullopt;
    return movie ? MediaSubtype::video : MediaSubtype::audio;
}

bool CaptureClassifier::fileLooksLikeText(const QUrl& url)
{
    QFile file(url.toLocalFile());
    // A file that cannot be read is not called text, so its extension stands. An empty one is, so
    // an empty ".mp4" is no media; otherwise a zero byte within the first 8000 marks it as binary.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(textSniffBytes);
    if (head.isEmpty())
        return true;
    return !head.contains('\0');
}

std::optional<CapturedItem> CaptureClassifier::colorObject(const CaptureInputs& inputs) const
{
    if (!inputs.colorData)
        return std::nullopt;
    const auto color = colorFromData(*inputs.colorData);
    if (!color)
        return std::nullopt;
    CapturedItem item;
    item.type = ClipboardItemType::color;
    item.colorHex = ColorHex::hexString(*color);
    item.originalColorFormat = QStringLiteral("native");
    return item;
}

// Needs fileURLs to be set and non-empty, which buildCapturedItem() checks before calling.
std::optional<CapturedItem> CaptureClassifier::files(const CaptureInputs& inputs) const
{
    const QList<QUrl>& urls = *inputs.fileURLs;
    const QUrl& first = urls.first();
    CapturedItem item;
    item.fileURL = first;
    item.asyncThumbnailURL = first;
    if (const QByteArray bookmark = FileBookmark::create(first); !bookmark.isEmpty())
        item.fileBookmarkData = bookmark;
    const auto subtype = mediaSubtypeForFile(first);
    // Only a single file can become media: two copied pictures make one file item, with the first
    // as fileURL and the second in additionalFileURLStrings.
    if (urls.size() == 1 && subtype) {
        item.type = ClipboardItemType::media;
        item.mediaSubtype = subtype;
        return item;
    }
    item.type = ClipboardItemType::file;
    if (urls.size() >= 2) {
        QStringList rest;
        for (qsizetype i = 1; i < urls.size(); ++i)
            rest.append(urls[i].toString(QUrl::FullyEncoded));
        item.additionalFileURLStrings = rest;
    }
    return item;
}

// An empty result means the link is refused, and text() passes it on, so the copy is dropped
// altogether rather than kept as plain text.
std::optional<CapturedItem> CaptureClassifier::link(const CaptureInputs& inputs, const QUrl& candidate) const
{
    const auto refused = [&](const QString& text) {
        return AppSettings::matchesExcludedURLPattern(text, inputs.excludedURLPatterns)
            || (inputs.filterAdultContent && services_.isAdultURL && services_.isAdultURL(text));
    };
    // The text as copied is tested besides the encoded link, because a pattern may match one
    // spelling and not the other.
    if (AppSettings::matchesExcludedURLPattern(*inputs.string, inputs.excludedURLPatterns))
        return std::nullopt;
    QString linkText = candidate.toString(QUrl::FullyEncoded);
    if (refused(linkText))
        return std::nullopt;
    if (inputs.removeTrackingParameters) {
        const QString cleaned = TrackingLinkCleaner::cleanTrackingLink(linkText);
        // An unwrapped redirect target is a new link: it must pass the same
        // checks; one that is no web link is not taken.
        const QUrl cleanedUrl(cleaned, QUrl::StrictMode);
        // When the cleaned text is no usable web link, the uncleaned one, which has already passed
        // the checks, is kept.
        if (cleaned != linkText && cleanedUrl.isValid() && isWebScheme(cleanedUrl) && !cleanedUrl.host().isEmpty()) {
            if (refused(cleaned))
                return std::nullopt;
            linkText = cleaned;
        }
    }
    CapturedItem item;
    item.type = ClipboardItemType::link;
    item.textContent = linkText;
    if (inputs.urlName && !inputs.urlName->isEmpty())
        item.linkTitle = inputs.urlName;
    return item;
}

std::optional<CapturedItem> CaptureClassifier::text(const CaptureInputs& inputs) const
{
    const QString& copied = *inputs.string;
    const bool short_ = copied.size() <= linkAndColorLimit;
    if (short_) {
        // Returns whatever link() decides, so a refused link does not go on to the colour and text
        // rules.
        if (const auto candidate = linkCandidate(copied))
            return link(inputs, *candidate);
        std::optional<ColorMatch> color = services_.parseColor ? services_.parseColor(copied) : std::nullopt;
        // Bare hex is tried only when parseColor found nothing and the copy comes from a design
        // tool; elsewhere such text goes on to the text rules.
        if (!color && isDesignTool(inputs.bundleId, inputs.sourceURL) && services_.parseBareHex)
            color = services_.parseBareHex(copied);
        if (color) {
            CapturedItem item;
            item.type = ClipboardItemType::color;
            item.textContent = copied;
            item.colorHex = color->hex;
            item.originalColorFormat = color->notation;
            return item;
        }
    }
    // Done only now, so a colour item keeps its text exactly as copied, while the pinned look-up
    // and detection see unified line endings.
    const QString normalised = normalisedLineEndings(copied);
    // HTML without this marker is dropped, and the item keeps its plain text alone.
    const std::optional<QString> html =
        inputs.htmlString && inputs.htmlString->contains(QLatin1String("<!--(figma)")) ? inputs.htmlString : std::nullopt;
    // The pinned-text look-up matters only to detection; it scans the store,
    // so it is skipped when detection is off.
    const bool detect = inputs.detectCode && services_.detectCode;
    const bool pinned =
        detect && services_.hasPinnedText && mayEqualAStoredText(normalised) && services_.hasPinnedText(normalised);
    // Text that is already pinned skips detection and becomes a plain text item. An empty answer
    // from detectCode means nothing is captured.
    if (detect && !pinned)
        return services_.detectCode(normalised, html, inputs.bundleId, inputs.appName);
    CapturedItem item;
    item.type = ClipboardItemType::text;
    item.textContent = normalised;
    item.htmlContent = html;
    return item;
}

std::optional<CapturedItem> CaptureClassifier::imageData(const CaptureInputs& inputs) const
{
    const QByteArray& raw = *inputs.rawImageBytes;
    const bool storedAsGiven = inputs.imageBytesAreStorageReady || CaptureImages::isPNG(raw);
    // Bytes stored as given are decoded only for the thumbnail, so scaled on
    // reading; others are decoded once, whole, for their PNG and thumbnail.
    const CaptureImages::DecodedImage decoded =
        CaptureImages::decodeImage(raw, storedAsGiven ? std::optional<int>(2 * thumbnailSize) : std::nullopt);
    // Reported before the null check, so that a refusal which leaves no image is still passed on.
    if (decoded.refusedSize && services_.imageRefused)
        services_.imageRefused(*decoded.refusedSize);
    // Bytes no decoder reads are no picture: nothing to show, nothing to keep.
    if (decoded.image.isNull())
        return std::nullopt;
    // If the PNG encoding fails, the original bytes are stored instead.
    const QByteArray stored = storedAsGiven ? raw : pngData(decoded.image).value_or(raw);
    CapturedItem item;
    item.type = ClipboardItemType::media;
    item.mediaSubtype = MediaSubtype::image;
    item.mediaImageData = stored;
    item.mediaThumbnailData = CaptureImages::makeImageThumbnail(decoded.image, thumbnailSize).value_or(stored);
    // Taken over the stored bytes, so for a converted picture it is the hash of the PNG and not of
    // what was copied.
    item.mediaImageHash = CaptureImages::sha256Hex(stored);
    return item;
}

std::optional<CapturedItem> CaptureClassifier::buildCapturedItem(const CaptureInputs& inputs) const
{
    std::optional<CapturedItem> result = colorObject(inputs);
    if (!result && inputs.fileURLs && !inputs.fileURLs->isEmpty()) {
        // Only the first file is checked. Returning here also keeps the text rule from capturing
        // whatever text came with the trashed file.
        if (TrashLocations::isInTrash(inputs.fileURLs->first().path()))
            return std::nullopt;
        result = files(inputs);
    }
    // SVG markup gives way to picture bytes when both are present; without such bytes it is
    // handled as text.
    const bool textApplies = inputs.string && !inputs.string->isEmpty() && !(inputs.textIsSVGMarkup && inputs.rawImageBytes);
    if (!result && textApplies) {
        // The text rule always decides: a record, or nothing to capture.
        result = text(inputs);
        if (!result)
            return std::nullopt;
    }
    if (!result && !textApplies && inputs.rawImageBytes)
        result = imageData(inputs);
    // Reached only when neither a usable text nor a picture gave an item; the markup is kept as
    // HTML under a fixed label.
    if (!result && !textApplies && inputs.htmlString && inputs.htmlString->contains(QLatin1String("<!--(figmeta)"))) {
        CapturedItem item;
        item.type = ClipboardItemType::text;
        item.textContent = QStringLiteral("Figma Element");
        item.htmlContent = inputs.htmlString;
        result = item;
    }
    if (!result)
        return std::nullopt;
    // Set here for items of every kind, replacing any source the detection may have filled in, and
    // before completion so that it sees the final values.
    result->sourceAppBundleIdentifier = inputs.bundleId;
    result->sourceAppName = inputs.appName;
    return CapturedItemCompletion::completeCapturedItem(std::move(*result));
}
