#include "Platform/Desktop/PasteboardOffer.h"

#include "Platform/Desktop/Pasteboard.h"

#include <QDir>
#include <QImageReader>
#include <QMimeData>
#include <QStringDecoder>

namespace {

// Where a browser on Linux offers the page a copy came from.
const QString chromiumSourceURL = QStringLiteral("chromium/x-source-url");
const QString firefoxSourceURL = QStringLiteral("text/x-moz-url-priv");
// "URL\nTitle", offered by Firefox for a copied link.
const QString firefoxURLAndTitle = QStringLiteral("text/x-moz-url");
// "copy" or "cut", then one URL per line: GNOME's file managers' copied files.
const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
const QString utf8PlainText = QStringLiteral("text/plain;charset=utf-8");
// Qt's own image object, present only in data made in this process.
const QString qtImage = QStringLiteral("application/x-qt-image");

bool looksLikeUtf16(const QByteArray& bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return false;
    if (bytes.startsWith("\xff\xfe"))
        return true;
    // ASCII text in UTF-16LE has a zero in every second byte.
    return bytes.at(0) != '\0' && bytes.at(1) == '\0';
}

// Browsers write their private types in UTF-16 (Firefox) or UTF-8.
QString decodeText(const QByteArray& bytes)
{
    QString text;
    if (looksLikeUtf16(bytes)) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        text = QString::fromUtf8(bytes);
    }
    while (text.endsWith(QChar(u'\0')))
        text.chop(1);
    return text;
}

// The MIME types Qt decodes images from, PNG first (the order Qt's own
// clipboard image look-up uses).
const QStringList& decodableImageFormats()
{
    static const QStringList formats = [] {
        QStringList result;
        const QList<QByteArray> names = QImageReader::supportedImageFormats();
        for (const QByteArray& name : names)
            result.append(QStringLiteral("image/") + QString::fromLatin1(name.toLower()));
        const qsizetype png = result.indexOf(QStringLiteral("image/png"));
        if (png > 0)
            result.move(png, 0);
        return result;
    }();
    return formats;
}

} // namespace

PasteboardOffer::PasteboardOffer(const QMimeData* mime)
    : mime_(mime)
{
    if (!mime_)
        return;
    const QStringList formats = mime_->formats();
    for (const QString& format : formats) {
        if (!offered_.contains(format)) {
            offered_.insert(format);
            formats_.append(format);
        }
    }
}

QStringList PasteboardOffer::types() const
{
    if (!types_) {
        types_ = formats_;
        if (!offers(PasteboardType::concealed) && offers(PasteboardType::passwordManagerHint)
            && mime_->data(PasteboardType::passwordManagerHint).trimmed() == "secret")
            types_->append(PasteboardType::concealed);
    }
    return *types_;
}

std::optional<QByteArray> PasteboardOffer::rawData(const QString& format) const
{
    if (!offers(format))
        return std::nullopt;
    return mime_->data(format);
}

std::optional<QByteArray> PasteboardOffer::data(const QString& type) const
{
    if (type == PasteboardType::sourceURL) {
        if (auto bytes = rawData(chromiumSourceURL))
            return bytes;
        return rawData(firefoxSourceURL);
    }
    if (type == PasteboardType::urlName) {
        const auto bytes = rawData(firefoxURLAndTitle);
        if (!bytes)
            return std::nullopt;
        const QStringList lines = decodeText(*bytes).split(u'\n');
        if (lines.size() < 2)
            return std::nullopt;
        return lines.at(1).toUtf8();
    }
    return rawData(type);
}

std::optional<QString> PasteboardOffer::plainText() const
{
    bool offered = false;
    for (const QString& format : formats_)
        offered = offered || format == PasteboardType::string || format.startsWith(u"text/plain;");
    if (!offered)
        return std::nullopt;
    // QMimeData::text() would ask for the UTF-8 form first even when it is
    // not offered; here only an offered form is fetched. Qt hands X11's
    // STRING and UTF8_STRING targets over as UTF-8 bytes.
    QString text;
    if (offers(utf8PlainText))
        text = QString::fromUtf8(mime_->data(utf8PlainText));
    else if (offers(PasteboardType::string))
        text = QString::fromUtf8(mime_->data(PasteboardType::string));
    if (text.isEmpty())
        return plainTextInCharset().value_or(text);
    return text;
}

// Plain text offered only in a named encoding ("text/plain;charset=utf-16"),
// which QMimeData::text() does not read: decoded as named, when valid.
std::optional<QString> PasteboardOffer::plainTextInCharset() const
{
    for (const QString& format : formats_) {
        const qsizetype at = format.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
        if (!format.startsWith(u"text/plain;") || at < 0)
            continue;
        QString charset = format.mid(at + 8).trimmed();
        charset.remove(u'"');
        QStringDecoder decoder(charset.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            continue;
        QString text = decoder.decode(mime_->data(format));
        if (decoder.hasError() || !QStringView(text).isValidUtf16())
            continue;
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        while (text.endsWith(QChar(u'\0')))
            text.chop(1);
        return text;
    }
    return std::nullopt;
}

std::optional<QString> PasteboardOffer::string(const QString& type) const
{
    if (type == PasteboardType::string)
        return plainText();
    if (type == PasteboardType::html)
        return offers(PasteboardType::html) ? std::optional<QString>(mime_->html()) : std::nullopt;
    const auto bytes = data(type);
    if (!bytes)
        return std::nullopt;
    if (type == PasteboardType::urlName)
        return QString::fromUtf8(*bytes);
    return decodeText(*bytes);
}

std::optional<QList<QUrl>> PasteboardOffer::fileURLs() const
{
    QList<QUrl> urls;
    if (offers(PasteboardType::fileURL)) {
        urls = mime_->urls();
    } else if (const auto copied = rawData(gnomeCopiedFiles)) {
        const QList<QByteArray> lines = copied->split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!lines.at(i).trimmed().isEmpty())
                urls.append(QUrl::fromEncoded(lines.at(i).trimmed()));
        }
    } else {
        return std::nullopt;
    }
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        // "file:notes.txt" names no file on its own: resolving it against
        // this program's working folder would capture some other file.
        if (url.isLocalFile() && QDir::isAbsolutePath(url.toLocalFile()))
            files.append(url);
    }
    return files;
}

bool PasteboardOffer::canReadImage() const
{
    if (offers(qtImage))
        return true;
    for (const QString& format : decodableImageFormats()) {
        if (offers(format))
            return true;
    }
    return false;
}

std::optional<QImage> PasteboardOffer::image() const
{
    if (offers(qtImage)) {
        QImage image = mime_->imageData().value<QImage>();
        return image.isNull() ? std::nullopt : std::optional<QImage>(image);
    }
    for (const QString& format : decodableImageFormats()) {
        if (!offers(format))
            continue;
        QImage image = QImage::fromData(mime_->data(format));
        if (!image.isNull())
            return image;
    }
    return std::nullopt;
}
