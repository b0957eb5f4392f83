#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Recognises a text that is one link and nothing else: a URL with a scheme
// ("https://…", "ftp://…"), or a bare host name with a real top-level domain
// and an optional port and path ("example.com/docs"), which reads as an
// http link. An e-mail address reads as a "mailto:" link. Thread-safe.
namespace LinkDetector {

// The link the whole text is, or nothing (the text is trimmed by the caller).
std::optional<QUrl> wholeTextLink(const QString& text);
bool isKnownTopLevelDomain(const QString& label);

} // namespace LinkDetector
