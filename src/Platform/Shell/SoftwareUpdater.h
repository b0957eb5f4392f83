#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class UserDefaults;

// Update checks against a feed that the user or the packager configures
// under "SoftwareUpdateFeedURL" (an https address). Without one the updater
// is inactive: a check reports notConfigured and nothing touches the
// network. With one it reads the feed (an RSS document whose items carry a
// <version> element and a <link> to the release page) and tells whether a
// newer version exists. It never downloads or runs anything: installing is
// left to the user's package manager or the release page.
// Main thread only.
class SoftwareUpdater : public QObject {
    Q_OBJECT
public:
    // The callbacks of an updater that installs updates itself. This updater
    // never installs, so it never calls them; the application still answers
    // them for updaters that do.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // Before the application is relaunched after installing an update.
        virtual void updaterWillRelaunchApplication() = 0;
        // A downloaded update waits to be installed at quit; installNow
        // installs it at once. True: the application picks the moment.
        virtual bool willInstallUpdateOnQuit(std::function<void()> installNow) = 0;
    };

    struct FeedItem {
        QString version;
        QUrl link;
    };

    struct CheckOutcome {
        enum class Kind { notConfigured, upToDate, updateAvailable, failed };
        Kind kind = Kind::notConfigured;
        // The newest version and its release page (updateAvailable).
        QString version;
        QUrl link;
    };

    // What a copy without a feed tells the user, wherever it speaks of updates.
    static inline const QString notConfiguredText =
        QStringLiteral("This copy of Stovary has no update feed configured, so it does not look for updates. "
                       "New versions come through the package you installed it from.");
    static inline const QString feedURLKey = QStringLiteral("SoftwareUpdateFeedURL");
    static inline const QString automaticChecksKey = QStringLiteral("SoftwareUpdateAutomaticChecks");
    static inline const QString automaticDownloadsKey = QStringLiteral("SoftwareUpdateAutomaticDownloads");
    static constexpr qint64 maxFeedBytes = 1024 * 1024;

    SoftwareUpdater(UserDefaults& defaults, QString currentVersion, QObject* parent = nullptr);
    ~SoftwareUpdater() override;

    void setDelegate(Delegate* delegate) { delegate_ = delegate; }
    Delegate* delegate() const { return delegate_; }

    // Reads the feed address; the updater is active from then on when it is
    // an https URL.
    void start();
    bool isStarted() const { return started_; }
    bool isActive() const { return feed_.has_value(); }

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool value);
    // Kept as the setting says; downloads never happen here.
    void setAutomaticallyDownloadsUpdates(bool value);
    bool automaticallyDownloadsUpdates() const;

    // A quiet check: checkFinished is emitted only when a newer version exists.
    void checkForUpdatesInBackground();
    // A check the user asked for: checkFinished is always emitted.
    void checkForUpdates();

    // The newest item of a feed (highest version); nothing when the document
    // is not a feed or names no valid version.
    static std::optional<FeedItem> newestItem(const QByteArray& feed);
    // What a fetched feed tells a copy at currentVersion; a release page is
    // offered only over https.
    static CheckOutcome outcomeFor(const QByteArray& feed, const QString& currentVersion);
    // Whether candidate is a higher dotted version than current.
    static bool isNewer(const QString& candidate, const QString& current);

signals:
    void checkFinished(const SoftwareUpdater::CheckOutcome& outcome);

private:
    void fetch(bool userInitiated);

    UserDefaults& defaults_;
    QString currentVersion_;
    Delegate* delegate_ = nullptr;
    bool started_ = false;
    std::optional<QUrl> feed_;
    QNetworkAccessManager* network_ = nullptr;
};
