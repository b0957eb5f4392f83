#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class HostResolver;
class QNetworkAccessManager;
class QObject;
class QThread;

// GET requests for link previews over Qt Network, on a thread of its own
// (started with the first request, so a client that never fetches holds no
// thread): no
// cookies, no cache, no proxy, a time limit per request, an idle limit per
// connection and a cap on the bytes read. The client resolves every host
// itself, refuses to connect when any of its addresses is not allowed, and
// connects to the vetted address (Host header and TLS name stay the host's),
// so a second DNS answer cannot slip another address in. Redirects are
// followed by the client, hop by hop, each target offered to the caller's
// check and then vetted the same way.
class HttpClient {
public:
    struct Request {
        QUrl url;
        QList<std::pair<QByteArray, QByteArray>> headers;
        // Limit for the whole request, redirects included.
        std::chrono::milliseconds timeout{5000};
        qint64 maxBodyBytes = 2 * 1024 * 1024;
        // Over the cap: keep the first maxBodyBytes (true) or fail (false).
        bool truncateOverLimit = true;
    };

    struct Response {
        QUrl url; // the address that answered, after the redirects followed
        int statusCode = 0;
        QByteArray body;
        bool truncated = false;
        // A redirect was not followed (refused by the check or by the
        // address vetting); the response is the redirect itself.
        bool redirectRefused = false;
    };

    // Asked for every redirect target; false refuses the redirect.
    using RedirectCheck = std::function<bool(const QUrl& target)>;
    // Called once per request; nothing means the request failed (network
    // error, time limit, refused address, over the cap when not truncating).
    using Completion = std::function<void(std::optional<Response> response)>;

    struct Options {
        std::shared_ptr<HostResolver> resolver;
        // Whether the client may connect to an address.
        std::function<bool(const QHostAddress&)> isAllowedAddress;
        // A connection that moves no byte for this long is dropped.
        std::chrono::milliseconds idleTimeout{5000};
        int maxRedirects = 50;
    };

    // The system resolver and public addresses only.
    static Options defaultOptions();

    explicit HttpClient(Options options);
    // Shuts down (see shutdown()).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET. done runs on the client's thread, or at once on the
    // caller's thread after shutdown.
    void get(Request request, RedirectCheck check, Completion done);

    // Ends every request in flight (each completes with nothing) and stops
    // the thread; later requests fail at once. Not to be called from a
    // completion (it waits for the client's thread).
    void shutdown();

private:
    void startThreadLocked();

    Options options_;
    std::mutex mutex_;
    bool stopped_ = false;
    bool threadStarted_ = false; // guarded by mutex_
    QThread* thread_;
    QNetworkAccessManager* manager_; // a child of home_
    QObject* home_; // lives on thread_; parent of the manager and the transfers;
                    // deleted with the thread at shutdown
};
