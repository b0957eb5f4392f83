/*
 * Fetches the configured feed and reports through checkFinished() whether it names a higher
 * version than the current one. start() has to run first, since it reads the address that makes
 * the updater active. A check then goes from fetch() to outcomeFor(), which takes the newest item
 * and compares its version. A check the user asked for reports every outcome, a background one
 * only an available update.
 */
#include "Platform/Shell/SoftwareUpdater.h"

#include "Platform/Core/UserDefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <chrono>

namespace {
constexpr std::chrono::seconds feedTimeout{15};

// Expects the reader on an item's start tag and leaves it at the matching end tag, so newestItem()
// carries on behind the item. A version without a leading number gives nothing; a missing link
// only leaves the URL empty.
std::optional<SoftwareUpdater::FeedItem> readItem(QXmlStreamReader& xml)
{
    SoftwareUpdater::FeedItem item;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("version"))
            item.version = xml.readElementText().trimmed();
        else if (xml.name() == QLatin1String("link"))
            item.link = QUrl(xml.readElementText().trimmed());
        else
            xml.skipCurrentElement();
    }
    if (QVersionNumber::fromString(item.version).isNull())
        return std::nullopt;
    return item;
}
} // namespace

SoftwareUpdater::SoftwareUpdater(UserDefaults& defaults, QString currentVersion, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , currentVersion_(std::move(currentVersion))
{
}

SoftwareUpdater::~SoftwareUpdater() = default;

void SoftwareUpdater::start()
{
    started_ = true;
    const QUrl url(defaults_.stringValue(feedURLKey).value_or(QString()).trimmed());
    // Only https: the feed decides what the user is told to install.
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        feed_ = url;
    else
        feed_.reset();
}

bool SoftwareUpdater::automaticallyChecksForUpdates() const
{
    return defaults_.boolValue(automaticChecksKey).value_or(false);
}

void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool value)
{
    defaults_.setValue(automaticChecksKey, value);
}

void SoftwareUpdater::setAutomaticallyDownloadsUpdates(bool value)
{
    defaults_.setValue(automaticDownloadsKey, value);
}

bool SoftwareUpdater::automaticallyDownloadsUpdates() const
{
    return defaults_.boolValue(automaticDownloadsKey).value_or(false);
}

void SoftwareUpdater::checkForUpdatesInBackground()
{
    if (isActive())
        fetch(false);
}

void SoftwareUpdater::checkForUpdates()
{
    if (!isActive()) {
        // Emitted before this call returns, whereas the outcome of a fetch arrives later from the
        // event loop.
        emit checkFinished(CheckOutcome{});
        return;
    }
    fetch(true);
}

void SoftwareUpdater::fetch(bool userInitiated)
{
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        // Redirects are followed, but not from https to plain http.
        network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    QNetworkRequest request(*feed_);
    // Nothing of a check is kept: no cookies sent or stored, no cache.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(int(std::chrono::milliseconds(feedTimeout).count()));
    QNetworkReply* reply = network_->get(request);
    // Aborting finishes the reply with an error, so the handler below reports failed. A body of
    // exactly 1048576 bytes still passes.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxFeedBytes)
            reply->abort();
    });
    // With this as the context object, the handler no longer runs once the updater is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply, userInitiated] {
        reply->deleteLater();
        CheckOutcome outcome{CheckOutcome::Kind::failed, {}, {}};
        if (reply->error() == QNetworkReply::NoError)
            outcome = outcomeFor(reply->readAll(), currentVersion_);
        if (userInitiated || outcome.kind == CheckOutcome::Kind::updateAvailable)
            emit checkFinished(outcome);
    });
}

SoftwareUpdater::CheckOutcome SoftwareUpdater::outcomeFor(const QByteArray& feed, const QString& currentVersion)
{
    const auto newest = newestItem(feed);
    if (!newest)
        return CheckOutcome{CheckOutcome::Kind::failed, {}, {}};
    if (!isNewer(newest->version, currentVersion))
        return CheckOutcome{CheckOutcome::Kind::upToDate, newest->version, {}};
    // A link that is not https is dropped, but the update is still reported, with an empty URL.
    const QUrl link = newest->link.scheme() == QLatin1String("https") ? newest->link : QUrl();
    return CheckOutcome{CheckOutcome::Kind::updateAvailable, newest->version, link};
}

std::optional<SoftwareUpdater::FeedItem> SoftwareUpdater::newestItem(const QByteArray& feed)
{
    QXmlStreamReader xml(feed);
    std::optional<FeedItem> newest;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("item"))
            continue;
        // The comparison is strict, so of two items with equal versions the first one stays.
        const auto item = readItem(xml);
        if (item && (!newest || isNewer(item->version, newest->version)))
            newest = item;
    }
    // A document that breaks off or turns malformed after good items gives nothing, not the best
    // item so far.
    if (xml.hasError())
        return std::nullopt;
    return newest;
}

// Compares number by number, so 1.10 is newer than 1.9. Text after the numbers is ignored:
// 2.0-beta counts as 2.0.
bool SoftwareUpdater::isNewer(const QString& candidate, const QString& current)
{
    const QVersionNumber a = QVersionNumber::fromString(candidate);
    const QVersionNumber b = QVersionNumber::fromString(current);
    return !a.isNull() && QVersionNumber::compare(a, b) > 0;
}
