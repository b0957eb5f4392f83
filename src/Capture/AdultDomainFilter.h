#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <optional>

// Tells whether a URL points at an adult site: its host, or a parent domain
// of it, is on the shipped domain list, or the host contains one of a fixed
// set of keywords. Thread-safe after construction.
class AdultDomainFilter {
public:
    explicit AdultDomainFilter(QSet<QString> adultDomainList);

    // The filter over the "adult_domains.txt" resource, read on first use
    // (an empty list when the resource is missing or not UTF-8).
    static const AdultDomainFilter& shared();
    // One lower-cased domain per line; blank lines and lines whose first
    // non-blank character is "#" are skipped.
    static QSet<QString> parseDomainList(const QByteArray& utf8);
    // The list in the resource file at path; empty when unreadable.
    static QSet<QString> loadDomainList(const QString& path);

    bool isAdultURL(const QString& urlString) const;
    // The host of a URL, also of text without a scheme ("host:port/path",
    // "user@host"); nullopt when none can be made out.
    static std::optional<QString> hostOfURLString(const QString& urlString);

    const QSet<QString>& adultDomainList() const { return adultDomainList_; }
    static const QStringList& adultHostKeywords();

private:
    bool isListed(const QString& lowerHost) const;

    QSet<QString> adultDomainList_;
};
