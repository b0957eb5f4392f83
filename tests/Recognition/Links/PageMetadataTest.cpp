/*
 * Checks how titles, descriptions, image and icon addresses are picked out of raw HTML by pattern
 * search, without a network. Tables pair a piece of HTML with the expected value, or with none.
 * Relative addresses are resolved against a base URL given by the caller, and a separate step
 * decides beforehand whether the page's bytes are usable text.
 */
#include "Recognition/Links/PageMetadata.h"

#include <gtest/gtest.h>

namespace {

// The deep path tells the kinds of relative address apart: d.png lands in /articles/today/,
// /img/b.png at the root of the host, and //cdn.example.net/c.png takes over just the scheme.
const QUrl pageUrl(QStringLiteral("https://www.example.com/articles/today/story.html"));

TEST(PageMetadata, TitlesTable)
{
    struct TitleCase {
        const char* html;
        std::optional<QString> title;
    };
    // Attribute order, letter case and line breaks inside the tag do not matter. A value ends at
    // the first quote of either kind, so Bob's Diner gives Bob, and an empty value is passed over
    // for the next tag. The title must be in a property attribute; the title element and a name
    // attribute do not count.
    const TitleCase cases[] = {
        {R"(<meta property="og:title" content="Hello World">)", QStringLiteral("Hello World")},
        {R"(<meta content='Reversed' property='og:title'>)", QStringLiteral("Reversed")},
        {R"(<META PROPERTY="OG:TITLE" CONTENT="Shouting">)", QStringLiteral("Shouting")},
        {R"(<meta property="og:title" content="Bob's Diner">)", QStringLiteral("Bob")},
        {R"(<meta property="og:title" content=""><meta property="og:title" content="Second">)", QStringLiteral("Second")},
        {"<meta\n property=\"og:title\"\n content=\"Lines\">", QStringLiteral("Lines")},
        {R"(<meta property="og:title" content="Fish &amp; Chips &#8211; &#x41;">)",
            QString::fromUtf8("Fish & Chips \u2013 A")},
        {R"(<meta property="og:title" content="Caf&eacute; &#x2603;">)", QString::fromUtf8("Caf&eacute; \u2603")},
        {"<meta property=\"og:title\" content=\"\xc3\xa9t\xc3\xa9\">", QString::fromUtf8("\u00e9t\u00e9")},
        {R"(<title>Only a title element</title>)", std::nullopt},
        {R"(<meta name="og:title" content="Wrong attribute">)", std::nullopt},
        {"", std::nullopt},
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(PageMetadata::title(QByteArrayView(c.html)), c.title) << c.html;
}

// The choice goes by kind and not by position: the plain description is a fallback for pages that
// have no Open Graph one.
TEST(PageMetadata, OgDescriptionWinsOverAnEarlierDescription)
{
    const char* html = R"(<meta name="description" content="Plain">
        <meta content="Open graph" property="og:description">)";
    EXPECT_EQ(PageMetadata::description(QByteArrayView(html)), QStringLiteral("Open graph"));
    EXPECT_EQ(PageMetadata::description(QByteArrayView(R"(<meta content="Only plain" name="description">)")),
        QStringLiteral("Only plain"));
}

TEST(PageMetadata, ImageURLsTable)
{
    struct ImageCase {
        const char* html;
        std::optional<QUrl> url;
    };
    // Each key belongs to one attribute: og:image is accepted in property and twitter:image in
    // name, and swapping them gives nothing. Entities are decoded before the address is resolved,
    // so &amp; becomes a plain ampersand in the query.
    const ImageCase cases[] = {
        {R"(<meta property="og:image" content="https://cdn.example.net/a.png">)",
            QUrl(QStringLiteral("https://cdn.example.net/a.png"))},
        {R"(<meta content="/img/b.png" property="og:image">)", QUrl(QStringLiteral("https://www.example.com/img/b.png"))},
        {R"(<meta property="og:image" content="//cdn.example.net/c.png">)",
            QUrl(QStringLiteral("https://cdn.example.net/c.png"))},
        {R"(<meta property="og:image" content="d.png?a=1&amp;b=2">)",
            QUrl(QStringLiteral("https://www.example.com/articles/today/d.png?a=1&b=2"))},
        {R"(<meta name="twitter:image" content="https://cdn.example.net/t.png">)",
            QUrl(QStringLiteral("https://cdn.example.net/t.png"))},
        {R"(<meta name="twitter:image:src" content="https://cdn.example.net/t.png">)", std::nullopt},
        {R"(<meta name="og:image" content="https://cdn.example.net/t.png">)", std::nullopt},
        {R"(<meta property="twitter:image" content="https://cdn.example.net/t.png">)", std::nullopt},
        // The scheme is not judged here; fetching refuses what is unsafe.
        {R"(<meta property="og:image" content="ftp://files.example.net/e.png">)",
            QUrl(QStringLiteral("ftp://files.example.net/e.png"))},
        // The first pattern that matches decides, even when its value fails.
        {R"(<meta property="og:image" content="a b"><meta name="twitter:image" content="https://x.example/ok.png">)",
            std::nullopt},
    };
    for (const ImageCase& c : cases)
        EXPECT_EQ(PageMetadata::extractImageURL(QByteArrayView(c.html), pageUrl), c.url) << c.html;
}

TEST(PageMetadata, IconLinksTable)
{
    // Icons are resolved against the site root, so pre.png becomes /pre.png whatever page the link
    // was for.
    const QUrl root(QStringLiteral("https://www.example.com/"));
    struct IconCase {
        const char* html;
        std::optional<QUrl> url;
    };
    // The touch icon wins even when it comes second. The rel value is matched as a whole and not
    // word by word: shortcut icon is accepted, while icon shortcut and alternate icon are not.
    const IconCase cases[] = {
        {R"(<link rel="icon" href="/favicon.png">)", QUrl(QStringLiteral("https://www.example.com/favicon.png"))},
        {R"(<link href="/s.ico" rel="shortcut icon">)", QUrl(QStringLiteral("https://www.example.com/s.ico"))},
        {R"(<link rel="icon" href="/i.png"><link rel="apple-touch-icon" href="/touch.png">)",
            QUrl(QStringLiteral("https://www.example.com/touch.png"))},
        {R"(<link rel="apple-touch-icon-precomposed" href="pre.png">)",
            QUrl(QStringLiteral("https://www.example.com/pre.png"))},
        {R"(<link rel="alternate icon" href="/a.png">)", std::nullopt},
        {R"(<link rel="icon shortcut" href="/b.png">)", std::nullopt},
    };
    for (const IconCase& c : cases)
        EXPECT_EQ(PageMetadata::extractIconURL(QByteArrayView(c.html), root), c.url) << c.html;
}

// The second argument says whether the page was cut off at the size cap. It decides if an
// incomplete last character is trimmed or makes the whole text invalid.
TEST(PageMetadata, PageTextNeedsValidUtf8AndMendsACutCharacter)
{
    EXPECT_EQ(PageMetadata::pageText("caf\xc3\xa9", false), QByteArray("caf\xc3\xa9"));
    EXPECT_FALSE(PageMetadata::pageText("caf\xe9 latin-1", false));
    // Cut in the middle of a character by the cap: that character goes.
    EXPECT_EQ(PageMetadata::pageText("ab\xe2\x82", true), QByteArray("ab"));
    // Three bytes of a four-byte character are dropped together; leaving one would keep the text
    // invalid.
    EXPECT_EQ(PageMetadata::pageText("ab\xf0\x9f\x98", true), QByteArray("ab"));
    // A cut that happens to fall between characters takes nothing away.
    EXPECT_EQ(PageMetadata::pageText("ab\xe2\x82\xac", true), QByteArray("ab\xe2\x82\xac"));
    // Not cut: an incomplete character is invalid text.
    EXPECT_FALSE(PageMetadata::pageText("ab\xe2\x82", false));
}

// A 2 MB page of one tag that never closes: a backtracking engine needs
// quadratic time for this; the linear one answers at once. The bench
// measures it; here it must simply come back with no value.
TEST(PageMetadata, EndlessTagIsSearchedWithoutBacktracking)
{
    // Every attribute name the patterns look for, again and again, but no
    // value ever opens with a quote and no tag ever closes.
    QByteArray page = "<meta <link ";
    // Stops at or just past 2,097,152 bytes, the length up to which the service tests expect a
    // page to be read.
    while (page.size() < 2 * 1024 * 1024)
        page += "property=\"og:title\" name=\"description\" property=\"og:image\" rel=\"icon\" content= href= ";
    // Each of the four searches has to run through the page by itself, as they look for different
    // attributes.
    EXPECT_FALSE(PageMetadata::title(page));
    EXPECT_FALSE(PageMetadata::description(page));
    EXPECT_FALSE(PageMetadata::extractImageURL(page, pageUrl));
    EXPECT_FALSE(PageMetadata::extractIconURL(page, pageUrl));
}

} // namespace
