/*
 * Runs the whole link preview service against local servers, a fake resolver and a fake metadata
 * provider. A fetch reads the page's HTML, asks the provider, and falls back to the site icon when
 * neither gives an image; the tests check which source wins and what is left when one fails.
 * Request counts show what was cached, refused or fetched again. The service is built on first
 * use, and its fetches return futures that the fixture waits for.
 */
#include "Recognition/Links/LinkMetadataService.h"

#include "support/LocalHttpServer.h"
#include "support/TestNetwork.h"

#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The plain description comes before the Open Graph one, which must win. The image address holds
// an escaped ampersand, so it must be requested as /cover.png?w=1&h=2.
const char* const articleHtml = R"(<html><head>
<meta property="og:title" content="Caf&eacute; &amp; Bar &#8211; News">
<meta name="description" content="Plain description">
<meta property="og:description" content="All the news">
<meta property="og:image" content="/cover.png?w=1&amp;h=2">
</head></html>)";

// "news.example" is a loopback address of its own: its pages on a free
// port, its site root (where icons are looked for, always on the default
// port) on port 80 when the test may listen there.
class LinkMetadataServiceTest : public ::testing::Test {
protected:
    // Both servers share one address, so news.example leads to either depending on the port. The
    // cover and the favicon are routed for all tests; those that need no icon replace the favicon
    // route with a 404.
    void SetUp() override
    {
        const QHostAddress address(QStringLiteral("127.%1.%2.%3")
                                       .arg(QRandomGenerator::global()->bounded(1, 255))
                                       .arg(QRandomGenerator::global()->bounded(1, 255))
                                       .arg(QRandomGenerator::global()->bounded(1, 255)));
        // Pages are needed by the whole suite, so this must succeed, while port 80 may be refused
        // and is just noted.
        ASSERT_TRUE(site.listen(address));
        rootOnPort80 = root.listen(address, 80);
        resolver->add(QStringLiteral("news.example"), {address});
        resolver->add(QStringLiteral("intranet.example"), {QHostAddress(QStringLiteral("10.20.30.40"))});
        site.route("/cover.png?w=1&h=2", {200, {}, encodedImage(1200, 630, "PNG")});
        root.route("/favicon.ico", {200, {}, encodedImage(32, 32, "ICO")});
    }

    // The page address on the site's port.
    QByteArray page(const char* path, const char* scheme = "http") const
    {
        return QByteArray(scheme) + "://news.example:" + QByteArray::number(site.port()) + path;
    }

    // Built on the first call and kept, so that fetches within one test share a cache.
    LinkMetadataService& service()
    {
        if (!service_) {
            service_ = std::make_unique<LinkMetadataService>(LinkMetadataService::Dependencies{makeTestHttpClient(resolver),
                [this] { return std::make_unique<FakeMetadataProvider>(providerAnswer, providerAsked); }});
        }
        return *service_;
    }

    LinkMetadata fetch(const QByteArray& url)
    {
        auto future = service().fetchMetadata(QUrl(QString::fromUtf8(url)));
        EXPECT_TRUE(waitFor(future)) << url.constData();
        // A timed-out fetch gives empty metadata instead of blocking on the result. Tests that
        // expect an empty preview still fail then, through the expectation above.
        return future.isFinished() ? future.result() : LinkMetadata{};
    }

    static QSize pngSize(const std::optional<QByteArray>& png)
    {
        return png ? QImage::fromData(*png, "PNG").size() : QSize();
    }

    LocalHttpServer site;
    LocalHttpServer root;
    bool rootOnPort80 = false;
    std::shared_ptr<FakeHostResolver> resolver = std::make_shared<FakeHostResolver>();
    std::optional<LinkPresentationMetadata> providerAnswer; // fails by default, as on Linux
    // Shared with the providers made by the factory, and atomic so that it can be raised from
    // another thread.
    std::shared_ptr<std::atomic_int> providerAsked = std::make_shared<std::atomic_int>(0);
    // Declared last and so destroyed first, while the servers, the resolver and the provider
    // settings its factory reads still exist.
    std::unique_ptr<LinkMetadataService> service_;
};

TEST_F(LinkMetadataServiceTest, PagePreviewFromItsOwnHtml)
{
    site.route("/story", {200, {}, articleHtml});
    // The upper-case scheme must be accepted like the lower-case one.
    const LinkMetadata metadata = fetch(page("/story", "HTTP"));
    // The named entity for the accented letter stays as written, while the ampersand and the
    // numeric dash are decoded.
    EXPECT_EQ(metadata.title, QString::fromUtf8("Caf&eacute; & Bar \u2013 News"));
    EXPECT_EQ(metadata.description, QStringLiteral("All the news"));
    EXPECT_EQ(pngSize(metadata.thumbnailData), QSize(80, 80));
    EXPECT_EQ(pngSize(metadata.previewData), QSize(400, 400));
    // The provider is asked even though the page supplies a title, a description and an image.
    EXPECT_EQ(*providerAsked, 1);
    // The page request sets no header of its own; the image request sends
    // the browser's user agent.
    const QByteArray browser = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)";
    // The order is fixed, as the image address is known only once the page has been read.
    ASSERT_EQ(site.requests().size(), 2);
    EXPECT_NE(site.requests()[0].headers.value("user-agent"), browser);
    EXPECT_EQ(site.requests()[1].target, "/cover.png?w=1&h=2");
    EXPECT_EQ(site.requests()[1].headers.value("user-agent"), browser);
    // The page's image was good, so no icon is looked for.
    EXPECT_EQ(root.hits("/favicon.ico"), 0);

    // Remembered: the second call makes no request.
    const qsizetype requests = site.requests().size();
    EXPECT_EQ(fetch(page("/story", "HTTP")).title, metadata.title);
    EXPECT_EQ(site.requests().size(), requests);

    // Until the cache is cleared.
    auto cleared = service().clearCache();
    // Clearing is asynchronous; without this wait the next fetch might still find the old entry.
    ASSERT_TRUE(waitFor(cleared));
    EXPECT_EQ(fetch(page("/story", "HTTP")).title, metadata.title);
    EXPECT_EQ(site.hits("/story"), 2);
}

TEST_F(LinkMetadataServiceTest, RefusedSchemesAndHostsMakeNoRequest)
{
    for (const char* url : {"ftp://news.example/file", "file:///etc/hosts", "mailto:someone@news.example",
             "http://localhost/", "http://192.168.1.1/", "news.example/story"}) {
        EXPECT_TRUE(fetch(url).isEmpty()) << url;
    }
    EXPECT_TRUE(site.requests().isEmpty());
    // The refusal comes before the provider too, so such an address is not handed to it either.
    EXPECT_EQ(*providerAsked, 0);
}

TEST_F(LinkMetadataServiceTest, SensitiveLinksGetOnlyTheSiteIcon)
{
    // The page is routed with a full article, so a service that did request it would show a title
    // and raise the hit count.
    site.route("/login?auth_token=1", {200, {}, articleHtml});
    if (!rootOnPort80)
        GTEST_SKIP() << "needs to listen on port 80 of a loopback address";
    root.route("/", {200, {}, R"(<link rel="icon" href="/site.png">)"});
    root.route("/site.png", {200, {}, encodedImage(64, 64, "PNG")});
    // The icon comes from the root page on port 80, whose address carries neither the path nor the
    // token.
    const LinkMetadata metadata = fetch(page("/login?auth_token=1"));
    EXPECT_FALSE(metadata.title);
    EXPECT_FALSE(metadata.description);
    EXPECT_EQ(pngSize(metadata.thumbnailData), QSize(80, 80));
    EXPECT_EQ(site.hits("/login?auth_token=1"), 0);
    EXPECT_EQ(*providerAsked, 0);
}

// Covers a private address, a token-like query on the same host, and a name that resolves to a
// private address. The preview stays empty even though a favicon is served, and the provider is
// not asked.
TEST_F(LinkMetadataServiceTest, RefusedRedirectsEmptyThePreview)
{
    site.route("/to-private", LocalHttpServer::redirect(302, "http://192.168.0.1/admin"));
    site.route("/to-token", LocalHttpServer::redirect(302, "/next?reset_token=abc"));
    site.route("/to-intranet", LocalHttpServer::redirect(301, "http://intranet.example/"));
    // Routed so that following the redirect would give a real preview and be counted.
    site.route("/next?reset_token=abc", {200, {}, articleHtml});
    for (const char* path : {"/to-private", "/to-token", "/to-intranet"}) {
        EXPECT_TRUE(fetch(page(path)).isEmpty()) << path;
        // Not stored: asked again, the page is requested again.
        EXPECT_TRUE(fetch(page(path)).isEmpty()) << path;
    }
    EXPECT_EQ(site.hits("/next?reset_token=abc"), 0);
    EXPECT_EQ(*providerAsked, 0);
    EXPECT_EQ(site.hits("/to-private"), 2);
}

TEST_F(LinkMetadataServiceTest, AllowedRedirectStillResolvesAgainstTheGivenURL)
{
    site.route("/old/page", LocalHttpServer::redirect(301, "/new/elsewhere/page"));
    site.route("/new/elsewhere/page", {200, {}, R"(<meta property="og:image" content="pic.png">)"});
    // The image is named pic.png and the page was asked for as /old/page, so it is looked for at
    // /old/pic.png, not beside the page that the redirect led to.
    site.route("/old/pic.png", {200, {}, encodedImage(20, 20, "PNG")});
    const LinkMetadata metadata = fetch(page("/old/page"));
    EXPECT_TRUE(metadata.thumbnailData);
    EXPECT_EQ(site.hits("/old/pic.png"), 1);
}

TEST_F(LinkMetadataServiceTest, ErrorPagesAreReadLikeAnyPage)
{
    site.route("/gone", {404, {}, R"(<meta property="og:title" content="Not here">)"});
    EXPECT_EQ(fetch(page("/gone")).title, QStringLiteral("Not here"));
}

TEST_F(LinkMetadataServiceTest, ProviderAnswerFillsWhatThePageLacks)
{
    // A lone 0xe9 byte is not valid UTF-8, so the page's title is not used and the provider's
    // fills the gap.
    site.route("/latin1", {200, {}, "<meta property=\"og:title\" content=\"Caf\xe9\">"});
    auto image = std::make_shared<FakeItemProvider>();
    image->data = encodedImage(100, 50, "PNG");
    providerAnswer = LinkPresentationMetadata{QStringLiteral("Provider title"), image, nullptr};
    const LinkMetadata metadata = fetch(page("/latin1"));
    EXPECT_EQ(metadata.title, QStringLiteral("Provider title"));
    EXPECT_EQ(pngSize(metadata.thumbnailData), QSize(80, 80));
    // The provider's image counts as one, so the icon is not needed.
    EXPECT_EQ(root.hits("/favicon.ico"), 0);

    // The page's own title wins over the provider's.
    site.route("/story", {200, {}, articleHtml});
    EXPECT_EQ(fetch(page("/story")).title, QString::fromUtf8("Caf&eacute; & Bar \u2013 News"));
}

TEST_F(LinkMetadataServiceTest, ProviderAnswerWithoutAnyImageIsStoredButFetchedAgain)
{
    site.route("/plain", {200, {}, R"(<meta property="og:description" content="Words only">)"});
    root.route("/favicon.ico", {404, {}, {}});
    // An answer with nothing in it, which still counts as a success, unlike the missing answer
    // that stands for failure.
    providerAnswer = LinkPresentationMetadata{};
    const LinkMetadata metadata = fetch(page("/plain"));
    EXPECT_FALSE(metadata.title);
    // Because the provider succeeded, the description is kept although there is neither title nor
    // image.
    EXPECT_EQ(metadata.description, QStringLiteral("Words only"));
    EXPECT_FALSE(metadata.thumbnailData);
    fetch(page("/plain"));
    // An entry without an image does not satisfy the next fetch, so the page is requested a second
    // time.
    EXPECT_EQ(site.hits("/plain"), 2);
}

TEST_F(LinkMetadataServiceTest, ProviderFailureWithoutTitleOrImageIsEmpty)
{
    site.route("/plain", {200, {}, R"(<meta name="description" content="Only this">)"});
    root.route("/favicon.ico", {404, {}, {}});
    // The page did have a description, but with a failed provider and no title or image it is
    // dropped as well.
    EXPECT_TRUE(fetch(page("/plain")).isEmpty());
    // Without port 80 the icon request cannot reach the root server, yet the preview is empty
    // either way, so the test need not skip.
    EXPECT_EQ(root.hits("/favicon.ico"), rootOnPort80 ? 1 : 0);
}

TEST_F(LinkMetadataServiceTest, ProviderFailureWithASiteIconKeepsTheDescription)
{
    if (!rootOnPort80)
        GTEST_SKIP() << "needs to listen on port 80 of a loopback address";
    site.route("/plain", {200, {}, R"(<meta name="description" content="Only this">)"});
    // The favicon from SetUp supplies an image, which is enough to keep the description that the
    // test above loses.
    const LinkMetadata withIcon = fetch(page("/plain"));
    EXPECT_EQ(withIcon.description, QStringLiteral("Only this"));
    EXPECT_TRUE(withIcon.thumbnailData);
}

TEST_F(LinkMetadataServiceTest, PageBodyIsReadUpToTwoMegabytes)
{
    QByteArray early = R"(<meta property="og:title" content="Early">)";
    // The title lies within the first bytes, so cutting off the rest of this 3 MB page must not
    // lose it.
    early += QByteArray(3 * 1024 * 1024, ' ');
    // The padding alone is 2,097,152 bytes, so the tag after it begins beyond what is read.
    QByteArray late = QByteArray(2 * 1024 * 1024, ' ');
    late += R"(<meta property="og:title" content="Late">)";
    site.route("/early", {200, {}, early});
    site.route("/late", {200, {}, late});
    EXPECT_EQ(fetch(page("/early")).title, QStringLiteral("Early"));
    EXPECT_FALSE(fetch(page("/late")).title);
}

TEST_F(LinkMetadataServiceTest, SlowPageIsCutOffAndTheIconStillShows)
{
    if (!rootOnPort80)
        GTEST_SKIP() << "needs to listen on port 80 of a loopback address";
    // The delay must stay longer than the time the service gives a page, or the article would
    // arrive and supply a title.
    site.route("/slow", {200, {}, articleHtml, 8000ms});
    const LinkMetadata metadata = fetch(page("/slow"));
    EXPECT_FALSE(metadata.title);
    EXPECT_TRUE(metadata.thumbnailData);
    EXPECT_EQ(root.hits("/favicon.ico"), 1);
}

TEST_F(LinkMetadataServiceTest, FetchesDoNotWaitForEachOther)
{
    site.route("/slow", {200, {}, articleHtml, 1500ms});
    site.route("/fast", {200, {}, R"(<meta property="og:title" content="Fast">)"});
    auto slow = service().fetchMetadata(QUrl::fromEncoded(page("/slow")));
    // Lets the slow request get under way before the fast one is made.
    spinFor(50);
    auto fast = service().fetchMetadata(QUrl::fromEncoded(page("/fast")));
    ASSERT_TRUE(waitFor(fast));
    // If fetches ran one after another, the slow one would have to be finished by now.
    EXPECT_FALSE(slow.isFinished());
    EXPECT_EQ(fast.result().title, QStringLiteral("Fast"));
    ASSERT_TRUE(waitFor(slow));
    EXPECT_TRUE(slow.result().title);
}

TEST_F(LinkMetadataServiceTest, DestroyingTheServiceEndsFetchesInFlight)
{
    site.route("/slow", {200, {}, articleHtml, 8000ms});
    auto future = service().fetchMetadata(QUrl::fromEncoded(page("/slow")));
    spinFor(100);
    // The future must be finished as soon as the service is gone, with no further spinning of the
    // event loop; otherwise a caller could wait on it for good.
    service_.reset();
    ASSERT_TRUE(future.isFinished());
}

} // namespace
