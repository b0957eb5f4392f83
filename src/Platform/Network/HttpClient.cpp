#include "Platform/Network/HttpClient.h"

#include "Platform/Network/HostResolver.h"
#include "Platform/Network/HttpTransfer.h"
#include "Platform/Network/PublicAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QThread>

namespace {

// Keeps no cookie and offers none.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

} // namespace

HttpClient::Options HttpClient::defaultOptions()
{
    Options options;
    options.resolver = HostResolver::system();
    options.isAllowedAddress = isPublicAddress;
    return options;
}

HttpClient::HttpClient(Options options)
    : options_(std::move(options))
    , thread_(new QThread)
    , home_(new QObject)
{
    thread_->setObjectName(QStringLiteral("HttpClient"));
    manager_ = new QNetworkAccessManager(home_);
    manager_->setCookieJar(new NoCookieJar(manager_));
    // A proxy would resolve the host itself and defeat the address vetting.
    manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    home_->moveToThread(thread_);
}

void HttpClient::startThreadLocked()
{
    if (threadStarted_)
        return;
    threadStarted_ = true;
    thread_->start();
}

HttpClient::~HttpClient()
{
    shutdown();
    delete thread_;
}

void HttpClient::get(Request request, RedirectCheck check, Completion done)
{
    std::unique_lock lock(mutex_);
    if (stopped_) {
        lock.unlock();
        done(std::nullopt);
        return;
    }
    startThreadLocked();
    QMetaObject::invokeMethod(
        home_, [this, request = std::move(request), check = std::move(check), done = std::move(done)]() mutable {
            auto* transfer =
                new HttpTransfer(manager_, options_, std::move(request), std::move(check), std::move(done), home_);
            transfer->start();
        });
}

void HttpClient::shutdown()
{
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        stopped_ = true;
        // The thread deletes what lives on it, so it runs even when no request came.
        startThreadLocked();
    }
    // Runs after every get() queued before it, so none is left unanswered.
    QMetaObject::invokeMethod(
        home_,
        [this] {
            for (HttpTransfer* transfer : home_->findChildren<HttpTransfer*>(Qt::FindDirectChildrenOnly))
                transfer->cancel();
            // Deleted on its own thread when the thread finishes.
            home_->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}
