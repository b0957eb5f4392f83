/*
 * Turns a fetched body into checked UTF-8 text and reads single values from it with the pattern
 * sets. Titles and descriptions come back as decoded text, image and icon links as URLs. Whether
 * such a URL may be requested is not decided here.
 */
#include "Recognition/Links/PageMetadata.h"

#include "Recognition/Links/HtmlEntities.h"
#include "Recognition/Links/MetadataPatterns.h"

namespace {

std::optional<QString> decodedValue(const MetadataPatterns& patterns, QByteArrayView html)
{
    const auto value = patterns.firstMatch(std::string_view(html.data(), size_t(html.size())));
    if (!value)
        return std::nullopt;
    return decodeHTMLEntities(QString::fromUtf8(value->data(), qsizetype(value->size())));
}

std::optional<QUrl> linkedURL(const MetadataPatterns& patterns, QByteArrayView html, const QUrl& base)
{
    const auto value = patterns.firstMatch(std::string_view(html.data(), size_t(html.size())));
    if (!value)
        return std::nullopt;
    QString text = QString::fromUtf8(value->data(), qsizetype(value->size()));
    // Only this one entity is undone, so that "a?x=1&amp;y=2" becomes a query with two items.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    if (!url.scheme().isEmpty())
        return url;
    // "/img/a.png" on a page at "/news/1" becomes "/img/a.png" on the page's own host.
    return base.resolved(url);
}

} // namespace

namespace PageMetadata {

std::optional<QByteArray> pageText(QByteArray body, bool truncated)
{
    if (truncated) {
        // Drop continuation bytes and the lead byte of the last character
        // when that character does not end the body.
        qsizetype start = body.size();
        // If the body ends in E2 82, the first two bytes of a three-byte character, start steps
        // back over 82 and stops behind E2. Two bytes are there where three are needed, so both
        // go. With E2 82 AC the character is complete and stays. Without this cut, one split
        // character would make the whole body fail the UTF-8 check below.
        while (start > 0 && start > body.size() - 4 && (uchar(body[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0 && uchar(body[start - 1]) >= 0xC0) {
            const uchar lead = uchar(body[start - 1]);
            const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (body.size() - (start - 1) < length)
                body.truncate(start - 1);
        }
    }
    if (!QByteArrayView(body).isValidUtf8())
        return std::nullopt;
    return body;
}

std::optional<QString> title(QByteArrayView html)
{
    return decodedValue(MetadataPatterns::titlePatterns(), html);
}

std::optional<QString> description(QByteArrayView html)
{
    return decodedValue(MetadataPatterns::descriptionPatterns(), html);
}

std::optional<QUrl> extractImageURL(QByteArrayView html, const QUrl& pageUrl)
{
    return linkedURL(MetadataPatterns::imagePatterns(), html, pageUrl);
}

std::optional<QUrl> extractIconURL(QByteArrayView html, const QUrl& siteRootUrl)
{
    return linkedURL(MetadataPatterns::iconLinkPatterns(), html, siteRootUrl);
}

} // namespace PageMetadata
