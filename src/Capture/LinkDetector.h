#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Recognises a text that is one link and nothing else: a URL with a scheme
// ("https://…", "ftp://…"), or a bare host name that reads as a web address
// ("www.example.org", "example.com", "github.com/user/repo"), which becomes
// an http link; file names and dotted identifiers ("README.md", "user.name")
// are no links. An e-mail address reads as a "mailto:" link. Thread-safe.
namespace LinkDetector {

// The link the whole text is, or nothing (the text is trimmed by the caller).
std::optional<QUrl> wholeTextLink(const QString& text);
bool isKnownTopLevelDomain(const QString& label);

} // namespace LinkDetector
