/*
 * Judges a URL by its host alone. isAdultURL() takes the host from hostOfURLString(), lower-cases
 * it, looks up the host and its parent domains in the list, and only then searches it for the
 * keywords. A list that cannot be opened or decoded ends up as an empty set, so the keywords still
 * work without it.
 */
#include "Capture/AdultDomainFilter.h"

#include "Platform/Core/Bundle.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

namespace {

QString trimSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text.at(begin) == u' ' || text.at(begin) == u'\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// Look-ups compare exactly against a lower-cased host, so the entries must already be lower case,
// as parseDomainList() makes them.
AdultDomainFilter::AdultDomainFilter(QSet<QString> adultDomainList)
    : adultDomainList_(std::move(adultDomainList))
{
}

const AdultDomainFilter& AdultDomainFilter::shared()
{
    static const AdultDomainFilter filter(
        loadDomainList(Bundle::resource(QStringLiteral("adult_domains"), QStringLiteral("txt"))));
    return filter;
}

const QStringList& AdultDomainFilter::adultHostKeywords()
{
    // Keywords must be lower case too, since they are searched for in the lower-cased host.
    static const QStringList keywords{QStringLiteral("porn"), QStringLiteral("xxx"), QStringLiteral("xvideos"),
        QStringLiteral("xhamster"), QStringLiteral("xnxx"), QStringLiteral("redtube"), QStringLiteral("youporn"),
        QStringLiteral("brazzers"), QStringLiteral("hentai"), QStringLiteral("onlyfans"), QStringLiteral("fansly"),
        QStringLiteral("chaturbate"), QStringLiteral("livejasmin"), QStringLiteral("stripchat"), QStringLiteral("bongacams"),
        QStringLiteral("cam4"), QStringLiteral("myfreecams"), QStringLiteral("camsoda"), QStringLiteral("spankbang"),
        QStringLiteral("tube8"), QStringLiteral("beeg"), QStringLiteral("motherless"), QStringLiteral("rule34"),
        QStringLiteral("nhentai"), QStringLiteral("fapello"), QStringLiteral("youjizz"), QStringLiteral("eporner"),
        QStringLiteral("manyvids"), QStringLiteral("clips4sale"), QStringLiteral("adultfriendfinder.com")};
    return keywords;
}

QSet<QString> AdultDomainFilter::parseDomainList(const QByteArray& utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(utf8);
    // One malformed sequence discards the whole list, not just its line.
    if (decoder.hasError())
        return {};
    QSet<QString> domains;
    const QStringList pieces = text.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const QString line = trimSpacesAndTabs(piece).toLower();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            domains.insert(line);
    }
    return domains;
}

QSet<QString> AdultDomainFilter::loadDomainList(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseDomainList(file.readAll());
}

std::optional<QString> AdultDomainFilter::hostOfURLString(const QString& urlString)
{
    // Text like "example.com:8080/x" parses with "example.com" as its scheme and has no host, so
    // it goes on to the manual split below.
    const QUrl url(urlString);
    if (url.isValid() && !url.host().isEmpty())
        return url.host();
    QString rest = urlString;
    if (const qsizetype scheme = rest.indexOf(QStringLiteral("://")); scheme >= 0)
        rest = rest.mid(scheme + 3);
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0)
        rest = rest.left(slash);
    if (const qsizetype at = rest.lastIndexOf(u'@'); at >= 0)
        rest = rest.mid(at + 1);
    if (const qsizetype colon = rest.lastIndexOf(u':'); colon >= 0)
        rest = rest.left(colon);
    if (rest.isEmpty())
        return std::nullopt;
    return rest;
}

bool AdultDomainFilter::isListed(const QString& lowerHost) const
{
    const QStringList labels = lowerHost.split(u'.', Qt::SkipEmptyParts);
    // Every suffix of two or more labels, the whole host first; the
    // top-level label alone is never looked up.
    for (qsizetype i = 0; i + 1 < labels.size(); ++i) {
        // For "a.b.example.com" this tries that host, then "b.example.com", then "example.com".
        if (adultDomainList_.contains(labels.mid(i).join(u'.')))
            return true;
    }
    return false;
}

bool AdultDomainFilter::isAdultURL(const QString& urlString) const
{
    const auto host = hostOfURLString(urlString);
    if (!host)
        return false;
    const QString lowerHost = host->toLower();
    if (isListed(lowerHost))
        return true;
    const QStringList& keywords = adultHostKeywords();
    for (const QString& keyword : keywords) {
        // Matches anywhere in the host, even inside a longer word; a keyword in the path or query
        // does not count.
        if (lowerHost.contains(keyword))
            return true;
    }
    return false;
}
