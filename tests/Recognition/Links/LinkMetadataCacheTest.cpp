/*
 * Checks the bounded cache of link metadata: it holds at most the given number of entries, drops
 * the one stored longest ago, and can be emptied.
 */
#include "Recognition/Links/LinkMetadataCache.h"

#include <gtest/gtest.h>

namespace {

LinkMetadata titled(const QString& title)
{
    return LinkMetadata{title, std::nullopt, QByteArray("png"), std::nullopt};
}

QString key(int i)
{
    return QStringLiteral("https://example.com/%1").arg(i);
}

TEST(LinkMetadataCache, KeepsTheNewestHundred)
{
    LinkMetadataCache cache(100);
    // Storing keys 0 to 100 makes 101 entries, one too many, so key 0 goes.
    for (int i = 0; i < 101; ++i)
        cache.store(key(i), titled(QString::number(i)));
    EXPECT_EQ(cache.size(), 100);
    EXPECT_FALSE(cache.find(key(0)));
    EXPECT_EQ(cache.find(key(1))->title, QStringLiteral("1"));
    EXPECT_EQ(cache.find(key(100))->title, QStringLiteral("100"));
}

// Storing a key again makes it the newest: eviction takes the entry that
// was stored longest ago, never one just stored again.
TEST(LinkMetadataCache, StoringAgainReplacesAndRenews)
{
    LinkMetadataCache cache(3);
    cache.store(key(1), titled("first"));
    cache.store(key(2), titled("two"));
    cache.store(key(3), titled("three"));
    // The order by age is now 2, 3, 1, so storing key 4 evicts key 2.
    cache.store(key(1), titled("again"));
    EXPECT_EQ(cache.size(), 3);
    cache.store(key(4), titled("four"));
    EXPECT_EQ(cache.find(key(1))->title, QStringLiteral("again"));
    EXPECT_FALSE(cache.find(key(2)));
    // Looking up key 1 above did not renew it: the order was 3, 1, 4, so key 5 evicts key 3 and
    // key 6 evicts key 1.
    cache.store(key(5), titled("five"));
    cache.store(key(6), titled("six"));
    EXPECT_FALSE(cache.find(key(1)));
    EXPECT_EQ(cache.size(), 3);

    cache.clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_FALSE(cache.find(key(6)));
}

} // namespace
