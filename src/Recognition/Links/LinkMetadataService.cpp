/*
 * Builds a link's preview by running each call as a Fetch, a chain of short steps posted to one
 * serial executor. The chain reads the page's own metadata, asks the platform's metadata provider,
 * then tries image sources one after another until one yields a thumbnail. Network and provider
 * answers are posted back to the executor before they touch a Fetch, so its fields need no lock.
 * The State owns what all fetches share, including the cache, and must outlive them. Refused
 * links, blocked redirects and empty results end the chain early with an empty value that is not
 * stored.
 */
#include "Recognition/Links/LinkMetadataService.h"

#include "Platform/Network/HttpClient.h"
#include "Platform/Network/LinkPresentation.h"
#include "Platform/Core/SerialExecutor.h"
#include "Recognition/Links/LinkImageFetcher.h"
#include "Recognition/Links/LinkMetadataCache.h"
#include "Recognition/Links/PageMetadata.h"
#include "Recognition/Links/RedirectGuard.h"

#include <QPromise>

#include <deque>

using namespace std::chrono_literals;

// Declared so that the executor is destroyed first: it runs the queued
// steps of the fetches in flight, which still use the other members.
struct LinkMetadataService::State {
    // The fetcher takes a reference to the client, so http has to be declared before images. The
    // job handler only captures this: executor is declared last and does not exist yet while
    // images is being built, so the handler may run only once the State is complete.
    explicit State(Dependencies dependencies)
        : http(std::move(dependencies.http))
        , makeMetadataProvider(std::move(dependencies.makeMetadataProvider))
        , images(*http, [this](std::function<void()> job) { executor.post(std::move(job)); })
    {
    }

    std::unique_ptr<HttpClient> http;
    std::function<std::unique_ptr<LinkMetadataProvider>()> makeMetadataProvider;
    LinkMetadataCache cache{maxURLCacheSize};
    LinkImageFetcher images;
    SerialExecutor executor{QStringLiteral("LinkMetadataService")};
};

// One call of fetchMetadata, step by step on the executor. Each step that
// waits hands a continuation that holds the fetch alive.
class LinkMetadataService::Fetch : public std::enable_shared_from_this<Fetch> {
public:
    Fetch(State& state, QUrl url, std::shared_ptr<QPromise<LinkMetadata>> promise)
        : state_(state)
        , url_(std::move(url))
        , key_(url_.toString(QUrl::FullyEncoded))
        , promise_(std::move(promise))
    {
    }

    void start();

private:
    using ImageSource = std::function<void(LinkImageFetcher::Completion)>;

    void fetchSensitive();
    void requestPage();
    void readPage(const std::optional<HttpClient::Response>& response);
    void askMetadataProvider();
    void onMetadata(const std::optional<LinkPresentationMetadata>& metadata);
    void tryNextImageSource(ImagePair last);
    void finishWithImages(ImagePair pair);
    void finish(const LinkMetadata& result, bool store);

    ImageSource htmlImageSource();
    ImageSource faviconSource();
    ImageSource itemProviderSource(std::shared_ptr<ItemProvider> provider);

    // A plain reference: the State owns the executor that runs the fetch, and so has to outlive
    // it.
    State& state_;
    const QUrl url_;
    // The fully encoded address as given, used for both cache lookup and store, so that the two
    // agree even when the page redirects.
    const QString key_;
    std::shared_ptr<QPromise<LinkMetadata>> promise_;
    std::optional<QString> htmlTitle_;
    std::optional<QString> htmlDescription_;
    std::optional<QUrl> htmlImageURL_;
    std::shared_ptr<RedirectGuard> pageGuard_;
    std::unique_ptr<LinkMetadataProvider> provider_;
    // Tells an answer without a title or image from no answer at all, which finishWithImages
    // treats differently.
    bool metadataAnswered_ = false;
    std::optional<QString> title_;
    // The queued functions capture a plain this, because a shared pointer held in the fetch's own
    // member would keep the fetch alive for good. The completion passed to them holds the fetch
    // while they wait.
    std::deque<ImageSource> imageSources_;
};

void LinkMetadataService::Fetch::start()
{
    // The checks run from cheapest to most costly, and nothing goes to the network before the last
    // two have passed.
    const QString scheme = url_.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        finish({}, false);
        return;
    }
    // A remembered result without a thumbnail is not used here; the fetch runs again and may find
    // an image this time.
    if (const auto cached = state_.cache.find(key_); cached && cached->thumbnailData) {
        finish(*cached, false);
        return;
    }
    if (!isSafeURL(url_)) {
        finish({}, false);
        return;
    }
    if (isSensitiveURL(url_)) {
        fetchSensitive();
        return;
    }
    requestPage();
}

// A link that may carry a secret or act once: its page is never requested,
// only the site's icon is shown.
void LinkMetadataService::Fetch::fetchSensitive()
{
    // Stored only when an icon came back, so a failed icon request is tried again on the next
    // call.
    state_.images.fetchFavicon(url_, [self = shared_from_this()](ImagePair pair) {
        const bool found = pair.hasThumbnail();
        self->finish(LinkMetadata{std::nullopt, std::nullopt, pair.thumbnail, pair.preview}, found);
    });
}

void LinkMetadataService::Fetch::requestPage()
{
    // False makes the guard refuse sensitive targets too: a harmless link that redirects to a
    // reset page stops there.
    pageGuard_ = std::make_shared<RedirectGuard>(false);
    HttpClient::Request request{.url = url_, .timeout = 5s, .maxBodyBytes = LinkImageFetcher::maxPageBytes};
    // The response does not arrive on the executor, so the handler only posts. It holds the fetch,
    // which nothing else owns during the wait.
    auto post = [&executor = state_.executor, self = shared_from_this()](std::optional<HttpClient::Response> response) {
        executor.post([self, response = std::move(response)] { self->readPage(response); });
    };
    state_.http->get(
        std::move(request), [guard = pageGuard_](const QUrl& target) { return guard->allowRedirect(target); },
        std::move(post));
}

void LinkMetadataService::Fetch::readPage(const std::optional<HttpClient::Response>& response)
{
    // The status is not looked at: an error page is read like any page.
    if (response) {
        if (const auto text = PageMetadata::pageText(response->body, response->truncated)) {
            htmlTitle_ = PageMetadata::title(*text);
            htmlDescription_ = PageMetadata::description(*text);
            // Against the address given, not the one a redirect led to.
            htmlImageURL_ = PageMetadata::extractImageURL(*text, url_);
        }
    }
    // Checked before the provider is asked, so an address whose redirect was refused is not handed
    // on to it. The guard's own flag is needed because a refused request may come back without a
    // response. What was read from the body above is dropped. A plain failure, with no response
    // and no refusal, goes on to the provider.
    if (pageGuard_->isBlocked() || (response && response->redirectRefused)) {
        finish({}, false);
        return;
    }
    askMetadataProvider();
}

void LinkMetadataService::Fetch::askMetadataProvider()
{
    provider_ = state_.makeMetadataProvider();
    provider_->setTimeout(5s);
    provider_->startFetchingMetadata(
        url_, [&executor = state_.executor, self = shared_from_this()](std::optional<LinkPresentationMetadata> metadata) {
            executor.post([self, metadata = std::move(metadata)] { self->onMetadata(metadata); });
        });
}

void LinkMetadataService::Fetch::onMetadata(const std::optional<LinkPresentationMetadata>& metadata)
{
    // The fetch owns the provider while the provider's handler holds the fetch; letting go here,
    // once it has answered, keeps the two from holding each other alive.
    provider_.reset();
    metadataAnswered_ = metadata.has_value();
    // The page's og:title wins; the provider's title only fills the gap.
    title_ = htmlTitle_;
    if (metadata) {
        if (!title_)
            title_ = metadata->title;
        // The provider's icon is queued only when it has no image. With an image, an icon and an
        // og:image at hand, the queue is provider image, og:image, favicon.
        if (metadata->imageProvider)
            imageSources_.push_back(itemProviderSource(metadata->imageProvider));
        else if (metadata->iconProvider)
            imageSources_.push_back(itemProviderSource(metadata->iconProvider));
    }
    if (htmlImageURL_)
        imageSources_.push_back(htmlImageSource());
    // Queued in every case, so at least one source runs even when page and provider gave nothing.
    imageSources_.push_back(faviconSource());
    tryNextImageSource({});
}

// Sources are tried in order until one gives a thumbnail; a pair without a
// thumbnail counts as nothing, except from the last source, whose pair is
// taken as it is.
void LinkMetadataService::Fetch::tryNextImageSource(ImagePair last)
{
    if (last.hasThumbnail() || imageSources_.empty()) {
        finishWithImages(std::move(last));
        return;
    }
    ImageSource source = std::move(imageSources_.front());
    // Removed before it runs, because its completion comes back to this method and looks at the
    // queue again. If the first of three sources gives no thumbnail and the second does, the third
    // is never asked.
    imageSources_.pop_front();
    source([self = shared_from_this()](ImagePair pair) { self->tryNextImageSource(std::move(pair)); });
}

void LinkMetadataService::Fetch::finishWithImages(ImagePair pair)
{
    // Without the provider's answer a result needs a title or a thumbnail.
    if (!metadataAnswered_ && !title_ && !pair.hasThumbnail()) {
        finish({}, false);
        return;
    }
    finish(LinkMetadata{title_, htmlDescription_, pair.thumbnail, pair.preview}, true);
}

void LinkMetadataService::Fetch::finish(const LinkMetadata& result, bool store)
{
    // Stored before the promise finishes, so a caller that asks again as soon as its future is
    // ready can be answered from the cache.
    if (store)
        state_.cache.store(key_, result);
    promise_->addResult(result);
    promise_->finish();
}

LinkMetadataService::Fetch::ImageSource LinkMetadataService::Fetch::htmlImageSource()
{
    // Dereferenced without a check: onMetadata queues this source only when htmlImageURL_ is set.
    return [this](LinkImageFetcher::Completion done) { state_.images.downloadImage(*htmlImageURL_, std::move(done)); };
}

LinkMetadataService::Fetch::ImageSource LinkMetadataService::Fetch::faviconSource()
{
    return [this](LinkImageFetcher::Completion done) { state_.images.fetchFavicon(url_, std::move(done)); };
}

LinkMetadataService::Fetch::ImageSource LinkMetadataService::Fetch::itemProviderSource(
    std::shared_ptr<ItemProvider> provider)
{
    return [this, provider = std::move(provider)](
               LinkImageFetcher::Completion done) { state_.images.loadImageData(provider, std::move(done)); };
}

LinkMetadataService& LinkMetadataService::shared()
{
    // Lives as long as the process; never destroyed, so no request is cut
    // off by the exit of the process's static objects.
    static LinkMetadataService* const instance = new LinkMetadataService(
        Dependencies{std::make_unique<HttpClient>(HttpClient::defaultOptions()), &LinkMetadataProvider::makeSystemProvider});
    return *instance;
}

LinkMetadataService::LinkMetadataService(Dependencies dependencies)
    : state_(std::make_unique<State>(std::move(dependencies)))
{
}

LinkMetadataService::~LinkMetadataService()
{
    // Has to come before state_ is destroyed, since the response handlers of requests that end
    // here still post to the executor.
    state_->http->shutdown();
}

QFuture<LinkMetadata> LinkMetadataService::fetchMetadata(const QUrl& url)
{
    // Shared because QPromise can only be moved, while a job kept in a std::function must be
    // copyable.
    auto promise = std::make_shared<QPromise<LinkMetadata>>();
    QFuture<LinkMetadata> future = promise->future();
    promise->start();
    // The fetch must be owned by a shared_ptr before start runs, since its steps call
    // shared_from_this.
    state_->executor.post([state = state_.get(), url, promise] { std::make_shared<Fetch>(*state, url, promise)->start(); });
    return future;
}

QFuture<void> LinkMetadataService::clearCache()
{
    // Cleared on the executor, in turn with the steps of the fetches that read and fill the cache.
    return state_->executor.submit([state = state_.get()] { state->cache.clear(); });
}
