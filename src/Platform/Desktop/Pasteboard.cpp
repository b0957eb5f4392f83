#include "Platform/Desktop/Pasteboard.h"

#include "Platform/Desktop/X11/ClipboardPasteboard.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>
#include <QStringDecoder>

namespace {

Pasteboard* installedGeneral = nullptr;

// Where a browser on Linux offers the page a copy came from.
constexpr QLatin1StringView chromiumSourceURL{"chromium/x-source-url"};
constexpr QLatin1StringView firefoxSourceURL{"text/x-moz-url-priv"};
// "URL\nTitle", offered by Firefox for a copied link.
constexpr QLatin1StringView firefoxURLAndTitle{"text/x-moz-url"};
// "copy" or "cut", then one URL per line: GNOME's file managers' copied files.
constexpr QLatin1StringView gnomeCopiedFiles{"x-special/gnome-copied-files"};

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

bool offersPlainText(const QMimeData& mime)
{
    const QStringList formats = mime.formats();
    for (const QString& format : formats) {
        if (format == PasteboardType::string || format.startsWith(u"text/plain;"))
            return true;
    }
    return false;
}

// Plain text offered only in a named encoding ("text/plain;charset=utf-16"),
// which QMimeData::text() does not read: decoded as named, when valid.
std::optional<QString> plainTextInCharset(const QMimeData& mime)
{
    const QStringList formats = mime.formats();
    for (const QString& format : formats) {
        const qsizetype at = format.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
        if (!format.startsWith(u"text/plain;") || at < 0)
            continue;
        QString charset = format.mid(at + 8).trimmed();
        charset.remove(u'"');
        QStringDecoder decoder(charset.toLatin1().constData(), QStringDecoder::Flag::Stateless);
        if (!decoder.isValid())
            continue;
        QString text = decoder.decode(mime.data(format));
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

std::optional<QByteArray> rawData(const QMimeData& mime, QLatin1StringView format)
{
    const QString name(format);
    if (!mime.hasFormat(name))
        return std::nullopt;
    return mime.data(name);
}

} // namespace

QStringList Pasteboard::types() const
{
    const QMimeData* mime = contents();
    if (!mime)
        return {};
    QStringList result;
    QSet<QString> seen;
    const QStringList formats = mime->formats();
    for (const QString& format : formats) {
        if (!seen.contains(format)) {
            seen.insert(format);
            result.append(format);
        }
    }
    if (!seen.contains(PasteboardType::concealed) && seen.contains(PasteboardType::passwordManagerHint)
        && mime->data(PasteboardType::passwordManagerHint).trimmed() == "secret")
        result.append(PasteboardType::concealed);
    return result;
}

std::optional<QByteArray> Pasteboard::data(const QString& type) const
{
    const QMimeData* mime = contents();
    if (!mime)
        return std::nullopt;
    if (type == PasteboardType::sourceURL) {
        if (auto bytes = rawData(*mime, chromiumSourceURL))
            return bytes;
        return rawData(*mime, firefoxSourceURL);
    }
    if (type == PasteboardType::urlName) {
        const auto bytes = rawData(*mime, firefoxURLAndTitle);
        if (!bytes)
            return std::nullopt;
        const QStringList lines = decodeText(*bytes).split(u'\n');
        if (lines.size() < 2)
            return std::nullopt;
        return lines.at(1).toUtf8();
    }
    if (!mime->hasFormat(type))
        return std::nullopt;
    return mime->data(type);
}

std::optional<QString> Pasteboard::string(const QString& type) const
{
    const QMimeData* mime = contents();
    if (!mime)
        return std::nullopt;
    if (type == PasteboardType::string) {
        if (!offersPlainText(*mime))
            return std::nullopt;
        const QString text = mime->text();
        if (text.isEmpty())
            return plainTextInCharset(*mime).value_or(text);
        return text;
    }
    if (type == PasteboardType::html)
        return mime->hasHtml() ? std::optional<QString>(mime->html()) : std::nullopt;
    if (type == PasteboardType::urlName) {
        const auto bytes = data(type);
        return bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt;
    }
    const auto bytes = data(type);
    if (!bytes)
        return std::nullopt;
    return decodeText(*bytes);
}

std::optional<QList<QUrl>> Pasteboard::fileURLs() const
{
    const QMimeData* mime = contents();
    if (!mime)
        return std::nullopt;
    QList<QUrl> urls;
    if (mime->hasUrls()) {
        urls = mime->urls();
    } else if (const auto copied = rawData(*mime, gnomeCopiedFiles)) {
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

bool Pasteboard::canReadImage() const
{
    const QMimeData* mime = contents();
    return mime && mime->hasImage();
}

std::optional<QImage> Pasteboard::image() const
{
    const QMimeData* mime = contents();
    if (!mime || !mime->hasImage())
        return std::nullopt;
    QImage image = mime->imageData().value<QImage>();
    if (image.isNull())
        return std::nullopt;
    return image;
}

qint64 Pasteboard::writeItems(const QList<PasteboardItem>& items)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    QSet<QString> written;
    for (const PasteboardItem& item : items) {
        urls.append(item.fileURLs);
        for (const auto& [type, bytes] : item.data) {
            if (written.contains(type))
                continue;
            written.insert(type);
            if (type == PasteboardType::string) {
                mime->setText(QString::fromUtf8(bytes));
            } else if (type == PasteboardType::html) {
                mime->setHtml(QString::fromUtf8(bytes));
            } else {
                mime->setData(type, bytes);
                if (type == PasteboardType::concealed)
                    mime->setData(PasteboardType::passwordManagerHint, "secret");
            }
        }
    }
    if (!urls.isEmpty())
        mime->setUrls(urls);
    return setContents(mime);
}

Pasteboard& Pasteboard::general()
{
    if (installedGeneral)
        return *installedGeneral;
    static ClipboardPasteboard clipboard;
    return clipboard;
}

Pasteboard* Pasteboard::primarySelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection())
        return nullptr;
    static ClipboardPasteboard selection(QClipboard::Selection);
    return &selection;
}

void Pasteboard::setGeneral(Pasteboard* pasteboard)
{
    installedGeneral = pasteboard;
}
