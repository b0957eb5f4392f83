#pragma once

#include "Recognition/Links/LinkMetadata.h"
#include "Recognition/Links/UrlSafety.h"

#include <QFuture>
#include <QUrl>

#include <functional>
#include <memory>

class HttpClient;
class LinkMetadataProvider;

// Gives a link item its preview: title, description, an 80 px square
// thumbnail and a 400 px square preview. Runs on its own executor, asks URL
// safety before every request, vets every redirect, sends no cookies and
// keeps at most 100 results in memory only.
class LinkMetadataService {
public:
    // What the service talks to; tests pass a client that may reach the local
    // test server and a fake metadata provider. The service owns the client
    // and shuts it down when it is destroyed.
    struct Dependencies {
        std::unique_ptr<HttpClient> http;
        std::function<std::unique_ptr<LinkMetadataProvider>()> makeMetadataProvider;
    };

    static constexpr int maxURLCacheSize = 100;

    // The one instance the application uses, created on first use.
    static LinkMetadataService& shared();

    explicit LinkMetadataService(Dependencies dependencies);
    // Waits for the fetches in flight; their requests end at once.
    ~LinkMetadataService();
    LinkMetadataService(const LinkMetadataService&) = delete;
    LinkMetadataService& operator=(const LinkMetadataService&) = delete;

    // The preview of the page at url. Never fails: refusals and failures show
    // as absent fields. The future finishes on the service's executor; attach
    // .then(context, ...) to continue on the main thread.
    QFuture<LinkMetadata> fetchMetadata(const QUrl& url);

    // Forgets every remembered result; fetches after it go to the network.
    QFuture<void> clearCache();

private:
    class Fetch;
    struct State;
    std::unique_ptr<State> state_;
};
