#pragma once

#include "Platform/Network/HttpClient.h"
#include "Platform/Network/LinkPresentation.h"
#include "Recognition/Links/ImagePair.h"
#include "Recognition/Links/RedirectGuard.h"

#include <QUrl>

#include <functional>
#include <memory>

// The image sources of a link preview: an image URL from the page, the
// site's icon, and an item provider from the metadata provider. Each gives
// an image pair, empty on any failure. Requests ask isSafeURL only (never
// the sensitive check) and share one host-only redirect guard. Completions
// run on the preview service's executor, through post.
class LinkImageFetcher {
public:
    using Post = std::function<void(std::function<void()> job)>;
    using Completion = std::function<void(ImagePair pair)>;

    // Sent with the root page and every image request.
    static const QByteArray browserUserAgent;
    static constexpr qint64 maxImageBytes = 10 * 1024 * 1024;
    static constexpr qint64 maxPageBytes = 2 * 1024 * 1024;

    LinkImageFetcher(HttpClient& http, Post post);

    void downloadImage(const QUrl& url, Completion done);
    void fetchFavicon(const QUrl& pageUrl, Completion done);
    void loadImageData(const std::shared_ptr<ItemProvider>& provider, Completion done);

    const std::shared_ptr<RedirectGuard>& imageRedirectGuard() const { return imageRedirectGuard_; }

private:
    void get(HttpClient::Request request, std::function<void(std::optional<HttpClient::Response>)> onExecutor);
    void readRootPage(
        const std::optional<HttpClient::Response>& response, const QUrl& siteRoot, const QUrl& fallback, Completion done);

    HttpClient& http_;
    Post post_;
    std::shared_ptr<RedirectGuard> imageRedirectGuard_;
};
