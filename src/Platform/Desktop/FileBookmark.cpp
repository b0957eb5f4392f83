/*
 * Turns a local file's URL into percent-encoded text and back; other URLs give empty bytes, which
 * resolve() rejects as an invalid URL.
 */
#include "Platform/Desktop/FileBookmark.h"

#include <QFileInfo>

QByteArray FileBookmark::create(const QUrl& fileUrl)
{
    if (!fileUrl.isLocalFile())
        return {};
    return fileUrl.toString(QUrl::FullyEncoded).toUtf8();
}

std::optional<QUrl> FileBookmark::resolve(const QByteArray& bookmark)
{
    const QUrl url(QString::fromUtf8(bookmark), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
        return std::nullopt;
    return url;
}
