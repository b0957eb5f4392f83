/*
 * Runs LinkImageFetcher against two local HTTP servers and a fake resolver, covering direct
 * downloads, favicons found from a page address, and images handed over by item providers. Each
 * request ends in a completion callback, which the fixture turns into a future and waits for. A
 * success must give both a thumbnail and a preview; a failure gives an empty pair. The servers'
 * request logs show which addresses were tried, in what number and with which headers.
 */
#include "Recognition/Links/LinkImageFetcher.h"

#include "support/LocalHttpServer.h"
#include "support/TestNetwork.h"

#include <QImage>
#include <QPromise>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Serves "icons.example" on port 80 of a loopback address of its own (the
// site root of an icon has no port), and "cdn.example" on a free port.
class LinkImageFetcherTest : public ::testing::Test {
protected:
    // The host names must be in the resolver before a test asks for them. The name private.example
    // leads to a private address, so a redirect to it looks harmless until it is resolved.
    void SetUp() override
    {
        ASSERT_TRUE(cdn.listen());
        // The upper bound is exclusive, so each part lies between 1 and 254. A random address
        // makes it unlikely that two test processes want port 80 of the same one.
        const QHostAddress siteAddress(QStringLiteral("127.%1.%2.%3")
                                           .arg(QRandomGenerator::global()->bounded(1, 255))
                                           .arg(QRandomGenerator::global()->bounded(1, 255))
                                           .arg(QRandomGenerator::global()->bounded(1, 255)));
        // Listening on port 80 may need rights the test lacks, so failure is remembered and the
        // favicon tests skip themselves instead of failing here.
        siteOnPort80 = site.listen(siteAddress, 80);
        resolver->add(QStringLiteral("icons.example"), {siteAddress});
        resolver->add(QStringLiteral("cdn.example"), {QHostAddress(QHostAddress::LocalHost)});
        resolver->add(QStringLiteral("private.example"), {QHostAddress(QStringLiteral("192.168.4.4"))});
        http = makeTestHttpClient(resolver);
        // Jobs run at once on the calling thread, so no thread pool is needed.
        fetcher = std::make_unique<LinkImageFetcher>(*http, [](std::function<void()> job) { job(); });
    }

    QByteArray cdnUrl(const char* path) const { return "http://cdn.example:" + QByteArray::number(cdn.port()) + path; }

    // Turns a call that reports through a callback into one that returns its pair. The start
    // function receives the callback and must arrange for it to be called once.
    template <typename Start> ImagePair await(Start start)
    {
        // QPromise can be moved but not copied, while a callback kept in a std::function must be
        // copyable, so the lambda holds it through a shared pointer. That also keeps the promise
        // alive if the answer comes after the wait has ended.
        auto promise = std::make_shared<QPromise<ImagePair>>();
        auto future = promise->future();
        promise->start();
        start([promise](ImagePair pair) {
            promise->addResult(pair);
            promise->finish();
        });
        EXPECT_TRUE(waitFor(future));
        // Asking an unfinished future for its result would block, so a timeout gives an empty pair
        // after the failed expectation above.
        return future.isFinished() ? future.result() : ImagePair{};
    }

    ImagePair download(const QByteArray& url)
    {
        return await([&](LinkImageFetcher::Completion done) { fetcher->downloadImage(QUrl::fromEncoded(url), done); });
    }

    ImagePair favicon(const QByteArray& pageUrl)
    {
        return await([&](LinkImageFetcher::Completion done) { fetcher->fetchFavicon(QUrl::fromEncoded(pageUrl), done); });
    }

    // Both renditions are square PNGs of fixed size whatever the source: 300 x 200, 40 x 90 and
    // even a single pixel all end as 80 x 80 and 400 x 400.
    static void expectRenditions(const ImagePair& pair)
    {
        ASSERT_TRUE(pair.thumbnail && pair.preview);
        EXPECT_EQ(QImage::fromData(*pair.thumbnail, "PNG").size(), QSize(80, 80));
        EXPECT_EQ(QImage::fromData(*pair.preview, "PNG").size(), QSize(400, 400));
    }

    LocalHttpServer cdn;
    LocalHttpServer site;
    bool siteOnPort80 = false;
    std::shared_ptr<FakeHostResolver> resolver = std::make_shared<FakeHostResolver>();
    // Declared before the fetcher, which is built on a reference to it, so that the fetcher is
    // destroyed first.
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<LinkImageFetcher> fetcher;
};

TEST_F(LinkImageFetcherTest, DownloadsImagesIntoBothRenditions)
{
    cdn.route("/a.png", {200, {}, encodedImage(300, 200, "PNG")});
    cdn.route("/b.jpg", {200, {}, encodedImage(40, 90, "JPG")});
    cdn.route("/c.gif", {200, {}, tinyGif()});
    for (const char* path : {"/a.png", "/b.jpg", "/c.gif"})
        expectRenditions(download(cdnUrl(path)));
    EXPECT_EQ(cdn.requests().first().headers.value("user-agent"), LinkImageFetcher::browserUserAgent);
    EXPECT_EQ(LinkImageFetcher::browserUserAgent.size(), 88);
}

TEST_F(LinkImageFetcherTest, FailingImagesGiveAnEmptyPair)
{
    // The body is a valid image, so the status alone must cause the failure.
    cdn.route("/missing.png", {404, {}, encodedImage(10, 10, "PNG")});
    // The first redirect names a private address outright; the second hides it behind a host name
    // that has to be resolved first.
    cdn.route("/to-private", LocalHttpServer::redirect(301, "http://192.168.0.1/x.png"));
    cdn.route("/to-private-name", LocalHttpServer::redirect(301, "http://private.example/x.png"));
    cdn.route("/broken.png", {200, {}, "\x89PNG\r\n\x1a\n truncated"});
    cdn.route("/vector.svg", {200, {}, R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"/>)"});
    // One byte more than the size limit.
    cdn.route("/huge.bmp", {200, {}, QByteArray(LinkImageFetcher::maxImageBytes + 1, 'B')});
    for (const char* path : {"/missing.png", "/to-private", "/to-private-name", "/broken.png", "/vector.svg", "/huge.bmp"}) {
        const ImagePair pair = download(cdnUrl(path));
        EXPECT_FALSE(pair.thumbnail || pair.preview) << path;
    }
    // An unsafe URL is never requested.
    const int before = int(cdn.requests().size());
    // A request that failed would also give an empty pair, so the count of requests is compared as
    // well.
    EXPECT_FALSE(download("http://localhost:" + QByteArray::number(cdn.port()) + "/a.png").thumbnail);
    EXPECT_EQ(cdn.requests().size(), before);
}

// A query that looks like a session token does not stop an image download, whether the address is
// given directly or reached through a redirect, and the redirect guard must not report a block
// afterwards.
TEST_F(LinkImageFetcherTest, TokenLikeImageURLsAreRequestedAndFollowed)
{
    const QByteArray token = "?session_token=abcdefghij0123456789abcdefghij";
    cdn.route("/signed.png" + token, {200, {}, encodedImage(20, 20, "PNG")});
    cdn.route("/hop", LocalHttpServer::redirect(302, cdnUrl("/signed.png") + token));
    expectRenditions(download(cdnUrl("/signed.png") + token));
    expectRenditions(download(cdnUrl("/hop")));
    EXPECT_FALSE(fetcher->imageRedirectGuard()->isBlocked());
}

TEST_F(LinkImageFetcherTest, FaviconFromTheRootPageOnTheDefaultPort)
{
    if (!siteOnPort80)
        GTEST_SKIP() << "needs to listen on port 80 of a loopback address";
    // The page is searched for icon links despite its 404 status, and the touch icon is preferred
    // although the plain icon comes first.
    site.route("/", {404, {}, R"(<link rel="icon" href="/icon.png"><link rel="apple-touch-icon" href="/touch.png">)"});
    site.route("/touch.png", {200, {}, encodedImage(180, 180, "PNG")});
    // The page is on another port; its icon is looked for on port 80.
    expectRenditions(favicon("http://icons.example:8123/some/page?x=1"));
    EXPECT_EQ(site.hits("/"), 1);
    EXPECT_EQ(site.hits("/touch.png"), 1);
    EXPECT_EQ(site.hits("/icon.png"), 0);
    EXPECT_EQ(site.requests().first().headers.value("user-agent"), LinkImageFetcher::browserUserAgent);
}

TEST_F(LinkImageFetcherTest, FaviconFallsBackToTheFaviconFile)
{
    if (!siteOnPort80)
        GTEST_SKIP() << "needs to listen on port 80 of a loopback address";
    // Only the first icon link is tried, even when a later one would work.
    site.route("/", {200, {}, R"(<link rel="apple-touch-icon" href="/gone.png"><link rel="icon" href="/ok.png">)"});
    site.route("/ok.png", {200, {}, encodedImage(16, 16, "PNG")});
    site.route("/favicon.ico", {200, {}, encodedImage(16, 16, "ICO")});
    expectRenditions(favicon("http://icons.example/"));
    EXPECT_EQ(site.hits("/gone.png"), 1);
    EXPECT_EQ(site.hits("/ok.png"), 0);
    EXPECT_EQ(site.hits("/favicon.ico"), 1);

    // Neither works: an empty pair after at most three requests.
    site.route("/favicon.ico", {404, {}, {}});
    const int before = int(site.requests().size());
    EXPECT_FALSE(favicon("http://icons.example/").thumbnail);
    // The three are the root page, /gone.png and /favicon.ico, all requested anew although the
    // first call had already asked for them.
    EXPECT_EQ(site.requests().size(), before + 3);
}

TEST_F(LinkImageFetcherTest, FaviconOfAPageWithoutIconLinkOrUnsafeSite)
{
    if (!siteOnPort80)
        GTEST_SKIP() << "needs to listen on port 80 of a loopback address";
    // The stray byte makes the page invalid UTF-8; the fetcher must still go on to /favicon.ico.
    site.route("/", {200, {}, "<html>no links, and \xff not UTF-8</html>"});
    site.route("/favicon.ico", {200, {}, encodedImage(32, 32, "ICO")});
    expectRenditions(favicon("http://icons.example/a"));
    EXPECT_FALSE(favicon("http://localhost/").thumbnail);
    EXPECT_FALSE(favicon("no-scheme").thumbnail);
}

TEST_F(LinkImageFetcherTest, ItemProvidersGiveRenditionsOfTheirFirstBitmap)
{
    auto dataOnly = std::make_shared<FakeItemProvider>();
    dataOnly->data = encodedImage(64, 32, "PNG");
    // With no image object on offer, the provider's data is asked for under the general image
    // type.
    expectRenditions(await([&](auto done) { fetcher->loadImageData(dataOnly, done); }));
    EXPECT_EQ(dataOnly->requestedType, QStringLiteral("public.image"));

    auto vectorFirst = std::make_shared<FakeItemProvider>();
    // The first representation has no bitmap and the second has one. The result is empty, so the
    // fetcher does not search on through the list.
    vectorFirst->imageObject = QList<ItemProvider::Representation>{{std::nullopt}, {QImage(8, 8, QImage::Format_RGB32)}};
    vectorFirst->data = encodedImage(64, 32, "PNG"); // not tried: an image object is offered
    EXPECT_FALSE(await([&](auto done) { fetcher->loadImageData(vectorFirst, done); }).thumbnail);

    auto bitmapObject = std::make_shared<FakeItemProvider>();
    QImage bitmap(50, 50, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    bitmapObject->imageObject = QList<ItemProvider::Representation>{{bitmap}};
    expectRenditions(await([&](auto done) { fetcher->loadImageData(bitmapObject, done); }));

    auto nothing = std::make_shared<FakeItemProvider>();
    EXPECT_FALSE(await([&](auto done) { fetcher->loadImageData(nothing, done); }).thumbnail);
}

} // namespace
