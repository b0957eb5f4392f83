#include "Recognition/Links/RedirectGuard.h"
#include "Recognition/Links/UrlSafety.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* url;
    bool safe;
};

TEST(UrlSafety, SafeURLTable)
{
    const UrlCase cases[] = {
        {"https://example.com/page", true},
        {"HTTPS://EXAMPLE.COM/Page", true},
        {"http://example.com:8080/", true},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"mailto:someone@example.com", false},
        {"example.com/no-scheme", false},
        {"http://user:secret@example.com/", false},
        {"http://user@example.com/", false},
        {"http://localhost/", false},
        {"http://LOCALHOST./", false},
        {"http://printer.local/", false},
        {"http://app.localhost/", false},
        {"http://db.internal/", false},
        {"http://nas.lan/", false},
        {"http://router.home.arpa/", false},
        {"http://mylocal.com/", true}, // ends in the letters, not the suffix
        {"http://example.lan.com/", true},
        {"http://[::1]/", false},
        {"http://[2606:4700::1111]/", false},
        {"http://10.1.2.3/", false},
        {"http://100.64.0.1/", false},
        {"http://127.0.0.1/", false},
        {"http://127.0.0.1./", false},
        {"http://169.254.169.254/latest/meta-data", false},
        {"http://172.16.0.1/", false},
        {"http://172.31.255.255/", false},
        {"http://192.168.1.1/", false},
        {"http://100.128.0.1/", true},
        {"http://172.15.0.1/", true},
        {"http://172.32.0.1/", true},
        {"http://8.8.8.8/", true},
        {"http://intranet/", false}, // single label
        {"http://1.2.3.4.5/", false},
        {"http://256.1.1.1/", false},
        // The URL parser turns these numeric forms into the dotted quad it
        // will connect to, and that quad is what is judged.
        {"http://127.1/", false},
        {"http://0x7f.0.0.1/", false},
        {"http://2130706433/", false},
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(isSafeURL(QUrl(QString::fromUtf8(c.url))), c.safe) << c.url;
}

TEST(UrlSafety, NumericHostForms)
{
    struct HostCase {
        const char* host;
        bool numeric;
        bool dottedQuad;
    };
    const HostCase cases[] = {
        {"8.8.8.8", true, true},
        {"127.1", true, false},
        {"0x7f.0.0.1", true, false},
        {"2130706433", true, false},
        {"010.0.0.1", true, false},
        {"1.2.3.4.5", true, false},
        {"256.1.1.1", true, false},
        {"0x.1.2.3", false, false},
        {"1..2", false, false},
        {"example.com", false, false},
        {"0XFF.1.1.1", true, false},
        {"1.2.3.", false, false},
    };
    for (const HostCase& c : cases) {
        const QString host = QString::fromUtf8(c.host);
        EXPECT_EQ(isNumericHost(host), c.numeric) << c.host;
        EXPECT_EQ(parseIPv4Octets(host).has_value(), c.dottedQuad) << c.host;
    }
    const auto octets = parseIPv4Octets(QStringLiteral("192.0.2.255"));
    ASSERT_TRUE(octets);
    EXPECT_EQ(*octets, (std::array<std::uint8_t, 4>{192, 0, 2, 255}));
}

TEST(UrlSafety, PrivateIPv4NeedsFourOctets)
{
    const std::uint8_t three[] = {8, 8, 8};
    const std::uint8_t publicQuad[] = {8, 8, 8, 8};
    EXPECT_TRUE(isPrivateIPv4(three));
    EXPECT_FALSE(isPrivateIPv4(publicQuad));
}

TEST(UrlSafety, SensitiveURLTable)
{
    const QString thirty = QStringLiteral("abcdefghij0123456789abcdefghij");
    const QString twentyThree = QStringLiteral("abcdefghij0123456789abc");
    const QString twentyFour = QStringLiteral("abcdefghij0123456789abcd");
    const QString fortyLetters = QString(40, u'a');
    struct SensitiveCase {
        QString url;
        bool sensitive;
    };
    const SensitiveCase cases[] = {
        {"https://example.com/article?id=7", false},
        {"https://example.com/login?access_token=1", true},
        {"https://example.com/login?TOKENS=x", true},
        {"https://example.com/?tokenish", true},
        {"https://example.com/?CODE=12", true},
        {"https://example.com/?X-Amz-Signature=ab", true},
        {"https://example.com/search?q=" + thirty, false},
        {"https://example.com/page?id=" + thirty, true},
        {"https://example.com/page?utm_campaign=" + thirty, false},
        {"https://example.com/page?id=" + twentyThree, false},
        {"https://example.com/page?id=" + twentyFour, true},
        {"https://example.com/page?id=" + fortyLetters, false},
        {"https://example.com/page?id=550e8400-e29b-41d4-a716-446655440000", true},
        {"https://example.com/page?id=abcdefghij%200123456789abcdefghij", false}, // a blank
        {"https://example.com/page?id=abcdefghij%2B0123456789abcdefghij", false}, // a plus
        {"https://example.com/page?id=abcdefghij%2F0123456789abcdefghij", false}, // a slash
        {"https://example.com/page?id=abcdefghij%250123456789abcdefghij", false}, // a percent
        {"https://example.com/page?id=abcdefghij%410123456789abcdefghij", true}, // decoded A
        {"https://example.com/account/verify", true},
        {"https://example.com/account/VERIFY/", true},
        {"https://example.com/account/verify.html", false},
        {"https://example.com/reset-password", false},
        {"https://example.com/magic/login", true},
        {"https://example.com/unsubscribe?list=news", true},
    };
    for (const SensitiveCase& c : cases)
        EXPECT_EQ(isSensitiveURL(QUrl(c.url)), c.sensitive) << qPrintable(c.url);
}

TEST(UrlSafety, TokenLikeValuesCountCharacters)
{
    EXPECT_TRUE(isTokenLikeValue(QStringLiteral("a1-_.~=aaaaaaaaaaaaaaaaa")));
    // 24 characters, one of them outside ASCII.
    EXPECT_FALSE(isTokenLikeValue(QStringLiteral("a1aaaaaaaaaaaaaaaaaaaaa\u00e9")));
    EXPECT_FALSE(isTokenLikeValue(QString(30, u'7')));
    EXPECT_FALSE(isTokenLikeValue(QString()));
}

TEST(RedirectGuard, RefusalIsRememberedAndHostOnlyIgnoresSensitivity)
{
    const QUrl tokenTarget(QStringLiteral("https://cdn.example.com/img?session_token=abc"));
    RedirectGuard hostOnly(true);
    EXPECT_TRUE(hostOnly.allowRedirect(tokenTarget));
    EXPECT_FALSE(hostOnly.isBlocked());

    RedirectGuard page(false);
    EXPECT_TRUE(page.allowRedirect(QUrl(QStringLiteral("https://www.example.com/"))));
    EXPECT_FALSE(page.isBlocked());
    EXPECT_FALSE(page.allowRedirect(tokenTarget));
    EXPECT_TRUE(page.isBlocked());
    EXPECT_TRUE(page.allowRedirect(QUrl(QStringLiteral("https://www.example.com/"))));
    EXPECT_TRUE(page.isBlocked()); // never set back

    RedirectGuard images(true);
    EXPECT_FALSE(images.allowRedirect(QUrl(QStringLiteral("http://192.168.0.1/"))));
    EXPECT_FALSE(images.allowRedirect(QUrl()));
    EXPECT_TRUE(images.isBlocked());
}

} // namespace
