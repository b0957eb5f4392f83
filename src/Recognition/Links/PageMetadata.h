#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

#include <optional>

// What a page's HTML (valid UTF-8) says about itself, read with the fixed
// patterns: its og:title, its description, its preview image and its site
// icon. The HTML is never parsed as a document.
namespace PageMetadata {

// A fetched body as page text: the bytes when they are valid UTF-8. A body
// cut at the byte cap first loses the incomplete character at its end.
std::optional<QByteArray> pageText(QByteArray body, bool truncated);

// The first og:title value, entities decoded.
std::optional<QString> title(QByteArrayView html);
// og:description, else the description meta tag, entities decoded.
std::optional<QString> description(QByteArrayView html);
// The og:image or twitter:image value, "&amp;" made "&", as an absolute URL
// (resolved against pageUrl when it has no scheme of its own).
std::optional<QUrl> extractImageURL(QByteArrayView html, const QUrl& pageUrl);
// The touch icon, else the icon link, resolved against siteRootUrl.
std::optional<QUrl> extractIconURL(QByteArrayView html, const QUrl& siteRootUrl);

} // namespace PageMetadata
