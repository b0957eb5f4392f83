/*
 * Checks the filter that judges a URL by its host alone, first against a list of domains and then
 * against built-in keywords. Text goes through host extraction, and the host and its parent
 * domains are looked up in a set made by the list parser. The tests cover each stage by itself,
 * then the matching, and at the end the list that ships with the application.
 */
#include "Capture/AdultDomainFilter.h"

#include "Platform/Core/Bundle.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Runs the text through the real parser, so the matching tests also depend on its lower-casing and
// line splitting.
AdultDomainFilter filterOver(const char* list)
{
    return AdultDomainFilter(AdultDomainFilter::parseDomainList(QByteArray(list)));
}

TEST(AdultDomainFilter, HostOfURLString)
{
    // Text without a scheme still has to give a host. "example.com:8080/some/path" is the awkward
    // one, since the part before the colon could be read as a scheme. Text that starts with a
    // slash has no host at all.
    const struct {
        const char* text;
        std::optional<QString> host;
    } cases[] = {
        {"https://www.example.com/path?q=1", QStringLiteral("www.example.com")},
        {"example.com:8080/some/path", QStringLiteral("example.com")},
        {"user@example.org", QStringLiteral("example.org")},
        {"ftp://user:pw@files.example.net:21/x", QStringLiteral("files.example.net")},
        {"localhost", QStringLiteral("localhost")},
        {"", std::nullopt},
        {"/only/a/path", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdultDomainFilter::hostOfURLString(QString::fromUtf8(c.text)), c.host) << c.text;
}

TEST(AdultDomainFilter, MatchesListedDomainsAndTheirSubdomainsOnly)
{
    // One entry has capitals and is still matched by a lower-case URL. A subdomain matches at any
    // depth, but only on whole labels, and the listed name must be the end of the host.
    const AdultDomainFilter filter = filterOver("listed-site.test\nOTHER-Listed.example\n");
    const struct {
        const char* url;
        bool adult;
    } cases[] = {
        {"https://listed-site.test/", true},
        {"https://a.b.c.listed-site.test/video", true},
        {"HTTPS://WWW.LISTED-SITE.TEST", true},
        {"other-listed.example", true},
        {"https://notlisted-site.test/", false}, // glued to a longer label
        {"https://listed-site.test.evil.example/", false},
        {"https://example.org/", false},
        {"not a url at all", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter.isAdultURL(QString::fromUtf8(c.url)), c.adult) << c.url;
}

TEST(AdultDomainFilter, TopLevelLabelAloneIsNeverLookedUp)
{
    // Both entries are in the set, yet neither has an effect: "innocent.test" is looked up as a
    // whole but not as "test", and a host of one label is not looked up either.
    const AdultDomainFilter filter = filterOver("test\nsinglelabel\n");
    EXPECT_FALSE(filter.isAdultURL(QStringLiteral("https://innocent.test/")));
    EXPECT_FALSE(filter.isAdultURL(QStringLiteral("http://singlelabel/")));
}

TEST(AdultDomainFilter, KeywordsMatchWithoutTheList)
{
    const AdultDomainFilter empty(QSet<QString>{});
    EXPECT_TRUE(empty.isAdultURL(QStringLiteral("https://www.someporn-site.example/")));
    EXPECT_TRUE(empty.isAdultURL(QStringLiteral("http://XXX/"))); // single label, keyword only
    EXPECT_TRUE(empty.isAdultURL(QStringLiteral("https://m.adultfriendfinder.com/")));
    EXPECT_FALSE(empty.isAdultURL(QStringLiteral("https://news.example.com/porn-article"))); // path is not the host
    // Keywords have to be kept in lower case; a host written in capitals matches them all the
    // same.
    for (const QString& keyword : AdultDomainFilter::adultHostKeywords())
        EXPECT_EQ(keyword, keyword.toLower());
}

TEST(AdultDomainFilter, ParsesCommentsBlanksAndCase)
{
    const QSet<QString> list = AdultDomainFilter::parseDomainList(
        "# heading\n   # indented comment\n\n \t\nUPPER.Example\n  spaced.example\t\nwith-comment.example # note\n");
    // A "#" marks a comment only when it is the first thing on the line after blanks. Later in a
    // line it stays part of the entry, which then equals no host.
    EXPECT_EQ(list,
        (QSet<QString>{QStringLiteral("upper.example"), QStringLiteral("spaced.example"),
            QStringLiteral("with-comment.example # note")}));
    const AdultDomainFilter filter(list);
    EXPECT_TRUE(filter.isAdultURL(QStringLiteral("https://upper.example/")));
    EXPECT_FALSE(filter.isAdultURL(QStringLiteral("https://with-comment.example/")));
}

TEST(AdultDomainFilter, UnreadableListIsEmpty)
{
    // Invalid UTF-8 gives an empty set instead of a damaged entry.
    EXPECT_TRUE(AdultDomainFilter::parseDomainList(QByteArray("bad\xff\xfe utf8\n")).isEmpty());
    EXPECT_TRUE(AdultDomainFilter::loadDomainList(QStringLiteral("/nonexistent/adult_domains.txt")).isEmpty());
    EXPECT_TRUE(AdultDomainFilter::loadDomainList(QString()).isEmpty());
}

TEST(AdultDomainFilter, ShippedListIsFound)
{
    const QString path = Bundle::resource(QStringLiteral("adult_domains"), QStringLiteral("txt"));
    ASSERT_FALSE(path.isEmpty());
    const QSet<QString> list = AdultDomainFilter::loadDomainList(path);
    EXPECT_GE(list.size(), 200);
    for (const QString& domain : list) {
        // Entries must already be in the form that is looked up, and a name without a dot would
        // never be matched.
        EXPECT_EQ(domain, domain.trimmed().toLower());
        EXPECT_TRUE(domain.contains(u'.')) << domain.toStdString();
    }
    EXPECT_TRUE(AdultDomainFilter::shared().isAdultURL(QStringLiteral("https://www.chaturbate.com/")));
}

} // namespace
