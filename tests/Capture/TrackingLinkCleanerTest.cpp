/*
 * Feeds links through the cleaner and compares the whole resulting text, then asks the rule for a
 * single query item directly. Because whole strings are compared, the table fixes what must stay
 * untouched (percent escapes, order, fragment) as firmly as what must go. The second test passes a
 * name and a host without a link around them, so it reaches the host matching on its own.
 */
#include "Capture/TrackingLinkCleaner.h"

#include <gtest/gtest.h>

using TrackingLinkCleaner::cleanTrackingLink;

TEST(TrackingLinkCleaner, CleansLinks)
{
    // Both texts are UTF-8 and are decoded in the loop. A new rule needs a row that removes
    // something and a row close to it that must stay as it is.
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // tracking parameters go, whatever their case; others stay in order
        {"https://example.com/a?utm_source=x&id=5", "https://example.com/a?id=5"},
        {"https://example.com/a?UTM_Source=x&id=5", "https://example.com/a?id=5"},
        {"https://example.com/a?id=5&fbclid=abc&Pk_campaign=1&x=%20y#top", "https://example.com/a?id=5&x=%20y#top"},
        // only tracking parameters: the query goes, "?" included
        {"https://example.com/p?gclid=1&utm_medium=mail", "https://example.com/p"},
        // nothing to remove: exactly as copied, unless it ends with an empty fragment
        {"https://example.com/%7Euser/?q=a+b&x=%41", "https://example.com/%7Euser/?q=a+b&x=%41"},
        {"https://example.com/page#", "https://example.com/page"},
        {"https://example.com/page?utm_id=1#", "https://example.com/page"},
        // redirectors unwrap to their cleaned target
        {"https://l.facebook.com/l.php?u=https%3A%2F%2Fshop.example%2Fitem%3Fid%3D3%26fbclid%3Dzz&h=AT0",
            "https://shop.example/item?id=3"},
        {"https://l.facebook.com/other?u=https%3A%2F%2Fa.example&fbclid=1",
            "https://l.facebook.com/other?u=https%3A%2F%2Fa.example"},
        {"https://www.google.com/url?sa=t&url=https%3A%2F%2Fdocs.example%2Fguide&q2=1", "https://docs.example/guide"},
        {"https://google.com/url?q=https://news.example/story%3Futm_campaign%3Dx", "https://news.example/story"},
        // per-host parameters: the host or a subdomain of it, nowhere else
        {"https://x.com/someone/status/1?s=20&t=abc", "https://x.com/someone/status/1"},
        {"https://mobile.twitter.com/a?s=20", "https://mobile.twitter.com/a"},
        {"https://example.com/search?s=term&t=2", "https://example.com/search?s=term&t=2"},
        {"https://notx.com/a?s=1", "https://notx.com/a?s=1"},
        {"https://www.instagram.com/p/xyz/?igsh=abc&img_index=2", "https://www.instagram.com/p/xyz/?img_index=2"},
        // not links
        {"just some words", "just some words"},
        {"", ""},
    };
    // One assertion serves every row, so the input is added to the message to show which link
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(cleanTrackingLink(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TrackingLinkCleaner, ShouldKeepQueryItem)
{
    // The host is empty here: a general tracking name is dropped without knowing the site.
    EXPECT_FALSE(TrackingLinkCleaner::shouldKeepQueryItem(QStringLiteral("_ga"), QString()));
    EXPECT_FALSE(TrackingLinkCleaner::shouldKeepQueryItem(QStringLiteral("hsa_acc"), QStringLiteral("a.example")));
    EXPECT_FALSE(TrackingLinkCleaner::shouldKeepQueryItem(QStringLiteral("trk"), QStringLiteral("www.linkedin.com")));
    EXPECT_TRUE(
        TrackingLinkCleaner::shouldKeepQueryItem(QStringLiteral("trk"), QStringLiteral("linkedin.com.evil.example")));
    EXPECT_TRUE(TrackingLinkCleaner::shouldKeepQueryItem(QStringLiteral("page"), QStringLiteral("x.com")));
}
