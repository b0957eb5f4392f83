/*
 * Fetches link images over HTTP or from an item provider and hands each result on as a pair of
 * square PNGs. A favicon look-up runs in stages: the site's root page is read, the icon it names
 * is downloaded, and /favicon.ico is tried when either step gives no thumbnail. Network requests
 * go through get, which adds the browser header and the shared redirect guard and posts the
 * response to the executor. The callbacks of the favicon stages hold a bare this, so the fetcher
 * must outlive them.
 */
#include "Recognition/Links/LinkImageFetcher.h"

#include "Recognition/Links/BitmapDecoding.h"
#include "Recognition/Links/PageMetadata.h"
#include "Recognition/Links/SquareRenditions.h"
#include "Recognition/Links/UrlSafety.h"

#include <atomic>

using namespace std::chrono_literals;

const QByteArray LinkImageFetcher::browserUserAgent =
    QByteArrayLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)");

LinkImageFetcher::LinkImageFetcher(HttpClient& http, Post post)
    : http_(http)
    , post_(std::move(post))
    , imageRedirectGuard_(std::make_shared<RedirectGuard>(true))
{
}

// The guard and post are captured by value, so the callbacks here do not reach back into the
// fetcher.
void LinkImageFetcher::get(HttpClient::Request request, std::function<void(std::optional<HttpClient::Response>)> onExecutor)
{
    request.headers.append({QByteArrayLiteral("User-Agent"), browserUserAgent});
    auto guard = imageRedirectGuard_;
    http_.get(
        std::move(request), [guard](const QUrl& target) { return guard->allowRedirect(target); },
        [post = post_, onExecutor = std::move(onExecutor)](std::optional<HttpClient::Response> response) {
            post([onExecutor, response = std::move(response)] { onExecutor(response); });
        });
}

void LinkImageFetcher::downloadImage(const QUrl& url, Completion done)
{
    // A refused URL completes inside this call, before it returns, without passing through post.
    if (!isSafeURL(url)) {
        done({});
        return;
    }
    HttpClient::Request request{.url = url, .timeout = 60s, .maxBodyBytes = maxImageBytes, .truncateOverLimit = false};
    get(std::move(request), [done = std::move(done)](const std::optional<HttpClient::Response>& response) {
        if (!response || response->statusCode != 200) {
            done({});
            return;
        }
        const auto bitmap = decodeBitmap(response->body);
        done(bitmap ? squarePNGPair(*bitmap, thumbnailSide, previewSide) : ImagePair{});
    });
}

void LinkImageFetcher::fetchFavicon(const QUrl& pageUrl, Completion done)
{
    const QString scheme = pageUrl.scheme();
    // The encoded form gives an international host name in ASCII, ready to be joined into the
    // origin string.
    const QString host = pageUrl.host(QUrl::FullyEncoded);
    if (scheme.isEmpty() || host.isEmpty()) {
        done({});
        return;
    }
    // The site root: scheme and host only, so a page on another port looks
    // for its icon on the scheme's default port.
    const QString origin = scheme + QLatin1String("://") + host;
    const QUrl siteRoot(origin + u'/', QUrl::StrictMode);
    const QUrl fallback(origin + QLatin1String("/favicon.ico"), QUrl::StrictMode);
    if (!siteRoot.isValid() || !isSafeURL(siteRoot)) {
        done({});
        return;
    }
    HttpClient::Request request{.url = siteRoot, .timeout = 5s, .maxBodyBytes = maxPageBytes};
    get(std::move(request), [this, siteRoot, fallback, done = std::move(done)](const auto& response) {
        readRootPage(response, siteRoot, fallback, done);
    });
}

void LinkImageFetcher::readRootPage(
    const std::optional<HttpClient::Response>& response, const QUrl& siteRoot, const QUrl& fallback, Completion done)
{
    // Everything is captured by value because this may run after readRootPage has returned, once
    // the icon download has ended. The fallback's own safety check is made in downloadImage.
    auto tryFallback = [this, fallback, done] {
        if (!fallback.isValid()) {
            done({});
            return;
        }
        downloadImage(fallback, done);
    };
    // The root page's status is not looked at: an error page may still
    // name the icon.
    const auto text = response ? PageMetadata::pageText(response->body, response->truncated) : std::nullopt;
    const auto iconUrl = text ? PageMetadata::extractIconURL(*text, siteRoot) : std::nullopt;
    if (!iconUrl) {
        tryFallback();
        return;
    }
    // The fallback passes done straight on, so a failure there ends the look-up instead of
    // starting another round.
    downloadImage(*iconUrl, [done, tryFallback](ImagePair pair) {
        if (pair.hasThumbnail())
            done(std::move(pair));
        else
            tryFallback();
    });
}

void LinkImageFetcher::loadImageData(const std::shared_ptr<ItemProvider>& provider, Completion done)
{
    // The provider may call back on any thread, and more than once if it
    // misbehaves; the fetch resumes exactly once, on the executor.
    auto resumed = std::make_shared<std::atomic_bool>(false);
    auto resume = [post = post_, done = std::move(done), resumed](ImagePair pair) {
        // exchange returns the old value: the first call sees false and goes on, a later one sees
        // true and is dropped.
        if (resumed->exchange(true))
            return;
        post([done, pair = std::move(pair)] { done(pair); });
    };
    if (provider->canLoadImageObject()) {
        // The renditions are made on whichever thread the provider calls back on; only the
        // finished pair is posted.
        provider->loadImageObject([resume](std::optional<QList<ItemProvider::Representation>> image) {
            resume(squarePNGPairFromImage(image, thumbnailSide, previewSide));
        });
        return;
    }
    provider->loadDataRepresentation(QStringLiteral("public.image"),
        [resume](std::optional<QByteArray> data) { resume(squarePNGPairFromData(data, thumbnailSide, previewSide)); });
}
