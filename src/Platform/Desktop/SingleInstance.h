#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QSocketNotifier;

// One running copy per user: a lock file held for the life of the process,
// plus a local socket (owner-only) through which a later copy asks this one
// to quit. Both ends check the other's user id (SO_PEERCRED); no process is
// ever signalled by name. No wait on the other copy is without a deadline,
// and the listening copy never waits on a connection at all.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // directory holds "<name>.lock" and "<name>.socket"; it is created 0700.
    // A directory that is no real folder of this user (another user's, a
    // link) is refused: nothing in it is used, and acquire() fails.
    explicit SingleInstance(QString directory, QString name = QStringLiteral("stovary"));
    // The first of directories that is usable; the refused ones before it
    // are told by refusedDirectories().
    explicit SingleInstance(const QStringList& directories, QString name = QStringLiteral("stovary"));
    ~SingleInstance() override;

    // The per-user runtime folder ($XDG_RUNTIME_DIR/stovary, else one under
    // the temporary folder), then a private one under the user's cache folder
    // for when the first is refused (another user may create a folder under
    // /tmp first).
    static QStringList defaultDirectories();

    // The directory in use (the last one tried when all were refused).
    const QString& directory() const { return directory_; }
    // Why the directory was refused; nothing when it is usable.
    const std::optional<QString>& directoryProblem() const { return directoryProblem_; }
    // Why each directory tried before the one in use was refused.
    const QStringList& refusedDirectories() const { return refusedDirectories_; }

    // Takes the lock; false when another process holds it.
    bool acquire();
    // Takes the lock from a running copy: asks it to quit, again every
    // second, until the lock is free or patience runs out. False when the
    // lock could not be taken: this copy must not run.
    bool takeOver(std::chrono::milliseconds patience);
    bool isAcquired() const { return lockFd_ >= 0; }
    // Whether another process holds the lock (this one does not).
    bool isAnotherCopyRunning() const;
    // Asks the copy listening on the socket to quit; true when it
    // acknowledged within timeout (connecting included).
    bool requestQuitOfOtherCopy(std::chrono::milliseconds timeout = std::chrono::milliseconds(1000)) const;
    // The process id the lock's holder wrote into the lock file, when it is known.
    std::optional<qint64> otherCopyProcessId() const;
    // Starts answering quit requests (emits quitRequested()); needs the lock.
    bool listen();

    QString lockPath() const;
    QString socketPath() const;

signals:
    void quitRequested();

private:
    // Takes every waiting connection; each is read when it has sent its
    // request, and dropped when it has not within a deadline.
    void acceptRequests();

    QString directory_;
    QString name_;
    std::optional<QString> directoryProblem_;
    QStringList refusedDirectories_;
    int lockFd_ = -1;
    int serverFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
