/*
 * Carries one GET through a chain of hops, each going from URL check to address vetting to a
 * connection pinned to a vetted address. A redirect starts the next hop, and an unreachable
 * address moves on to the next vetted one. Success, failure, refusal and cancellation all end in
 * finish(), which completes the request once and schedules deletion. Late callbacks can still
 * arrive before that deletion, so finished_ guards against them. The deadline starts once and
 * spans all hops, while the URL, status and body are reset for each.
 */
#include "Platform/Network/HttpTransfer.h"

#include "Platform/Network/HostResolver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Errors that mean no complete HTTP answer arrived. Qt also reports HTTP
// statuses such as 404 as errors; those still carry a response to read.
bool isTransportError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return false;
    // Relies on the order of Qt's enum: connection and proxy errors come before
    // ContentAccessDenied, while a 404 comes after it and so counts as an answer.
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolFailure;
}

QByteArray hostHeader(const QUrl& url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl returns an IPv6 host without brackets, but the header needs them: host ::1 with port
    // 8080 gives [::1]:8080. An unset port is -1 and is left out.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    return host;
}

} // namespace

HttpTransfer::HttpTransfer(QNetworkAccessManager* manager, HttpClient::Options options, HttpClient::Request request,
    HttpClient::RedirectCheck check, HttpClient::Completion done, QObject* parent)
    : QObject(parent)
    , manager_(manager)
    , options_(std::move(options))
    , request_(std::move(request))
    , check_(std::move(check))
    , done_(std::move(done))
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &HttpTransfer::cancel);
}

void HttpTransfer::start()
{
    deadline_.start(request_.timeout);
    beginHop(request_.url);
}

void HttpTransfer::cancel()
{
    finish(std::nullopt);
}

void HttpTransfer::beginHop(const QUrl& url)
{
    currentUrl_ = url;
    statusCode_ = 0;
    body_.clear();
    if (!isWebScheme(url) || url.host().isEmpty()) {
        refuseHop();
        return;
    }
    QHostAddress literal;
    // A literal address needs no lookup but still goes through the same vetting as resolved ones.
    if (literal.setAddress(url.host())) {
        onResolved({literal});
        return;
    }
    options_.resolver->lookup(url.host(), this, [this](QList<QHostAddress> addresses) { onResolved(addresses); });
}

void HttpTransfer::onResolved(const QList<QHostAddress>& addresses)
{
    // The deadline may have ended the transfer while the lookup ran; the object lives on until its
    // deferred deletion.
    if (finished_)
        return;
    if (addresses.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    // Every answer must pass: which one the connection would use is not ours
    // to know once a name has several.
    for (const QHostAddress& address : addresses) {
        if (!options_.isAllowedAddress(address)) {
            refuseHop();
            return;
        }
    }
    untriedAddresses_ = addresses;
    connectTo(untriedAddresses_.takeFirst());
}

// A name may have an address this machine cannot reach (IPv6 without a
// route, a server down): the next vetted one is tried, as a resolver-driven
// connection would.
bool HttpTransfer::tryNextAddress(QNetworkReply::NetworkError error)
{
    const bool unreachable = error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError
        || error == QNetworkReply::UnknownNetworkError || error == QNetworkReply::TemporaryNetworkFailureError
        || error == QNetworkReply::NetworkSessionFailedError;
    // The list holds only addresses that passed vetting for this host, so a retry needs no second
    // check. The deadline keeps running across retries.
    if (!unreachable || untriedAddresses_.isEmpty())
        return false;
    connectTo(untriedAddresses_.takeFirst());
    return true;
}

void HttpTransfer::refuseHop()
{
    // On the first hop there is no earlier response to hand back, so the request fails; on later
    // hops the caller gets the redirect that led here.
    if (!followedRedirect_) {
        finish(std::nullopt);
        return;
    }
    HttpClient::Response redirect = *followedRedirect_;
    redirect.redirectRefused = true;
    finish(redirect);
}

void HttpTransfer::connectTo(const QHostAddress& address)
{
    QUrl pinned = currentUrl_;
    // With an address as the URL's host, Qt has no name to look up again; scheme, port, path and
    // query stay as they were.
    pinned.setHost(address.toString());
    QNetworkRequest request(pinned);
    request.setRawHeader("Host", hostHeader(currentUrl_));
    // The URL now names an address, so the certificate has to be checked against the original host
    // name.
    if (currentUrl_.scheme().toLower() == QLatin1String("https"))
        request.setPeerVerifyName(currentUrl_.host());
    for (const auto& [name, value] : request_.headers)
        request.setRawHeader(name, value);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // HTTP/2 would carry the host in its own pseudo-header, not in Host.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(int(options_.idleTimeout.count()));

    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaDataChanged);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
}

void HttpTransfer::onMetaDataChanged()
{
    statusCode_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirect's body is discarded and a truncating request wants the first bytes anyway, so a
    // declared length matters to neither.
    if (isRedirectStatus(statusCode_) || request_.truncateOverLimit)
        return;
    bool known = false;
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > request_.maxBodyBytes)
        finish(std::nullopt);
}

void HttpTransfer::onReadyRead()
{
    const QByteArray chunk = reply_->readAll();
    if (isRedirectStatus(statusCode_))
        return; // a redirect's own body is never used
    if (body_.size() + chunk.size() <= request_.maxBodyBytes) {
        body_.append(chunk);
        return;
    }
    if (!request_.truncateOverLimit) {
        finish(std::nullopt);
        return;
    }
    // Takes only what still fits: with a cap of 10, 8 bytes held and 5 arriving, 2 are appended. A
    // body of exactly 10 bytes is not marked truncated.
    body_.append(chunk.left(request_.maxBodyBytes - body_.size()));
    HttpClient::Response response = currentResponse();
    response.truncated = true;
    finish(response);
}

void HttpTransfer::onFinished()
{
    // Bytes still buffered must be read before the reply is let go. Reading them can hit the cap
    // and finish the transfer, which clears reply_, hence the check after it.
    if (reply_->bytesAvailable() > 0) {
        onReadyRead();
        if (finished_)
            return;
    }
    // Cleared before a retry or the next hop stores a new reply in reply_. The local pointer stays
    // valid because deletion waits for the event loop.
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Another address is tried only when no HTTP status arrived; once a server has answered, its
    // answer stands.
    if (status == 0 && tryNextAddress(reply->error()))
        return;
    if (status == 0 || isTransportError(reply->error())) {
        finish(std::nullopt);
        return;
    }
    statusCode_ = status;
    const QByteArray location = reply->rawHeader("Location");
    // A redirect status without a Location is returned as an ordinary response, with an empty
    // body.
    if (isRedirectStatus(status) && !location.isEmpty()) {
        followRedirect(status, location);
        return;
    }
    finish(currentResponse());
}

void HttpTransfer::followRedirect(int statusCode, const QByteArray& location)
{
    HttpClient::Response redirect{currentUrl_, statusCode, {}, false, false};
    // With a limit of 50, the 51st redirect fails the request with nothing instead of returning
    // the redirect.
    if (++redirects_ > options_.maxRedirects) {
        finish(std::nullopt);
        return;
    }
    const QUrl target = currentUrl_.resolved(QUrl::fromEncoded(location));
    if (!target.isValid() || !isWebScheme(target) || (check_ && !check_(target))) {
        redirect.redirectRefused = true;
        finish(redirect);
        return;
    }
    followedRedirect_ = redirect;
    beginHop(target);
}

HttpClient::Response HttpTransfer::currentResponse() const
{
    return HttpClient::Response{currentUrl_, statusCode_, body_, false, false};
}

void HttpTransfer::finish(std::optional<HttpClient::Response> response)
{
    if (finished_)
        return;
    // Set first, so that anything re-entering finish() during the teardown returns at once.
    finished_ = true;
    deadline_.stop();
    dropReply();
    HttpClient::Completion done = std::move(done_);
    deleteLater();
    // Runs last, on a local copy, when the transfer has no work left; deleteLater() keeps the
    // object alive until control returns to the event loop.
    done(std::move(response));
}

void HttpTransfer::dropReply()
{
    if (!reply_)
        return;
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    // abort() emits finished() at once, which would run onFinished() with reply_ already null, so
    // the signals are cut first.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}
