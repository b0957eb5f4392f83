#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

// A remembered reference to a local file. Linux has no security-scoped
// bookmarks: the bookmark is the UTF-8 text of the file's URL, and resolving
// it succeeds while that file exists.
namespace FileBookmark {
QByteArray create(const QUrl& fileUrl);
std::optional<QUrl> resolve(const QByteArray& bookmark);
} // namespace FileBookmark
