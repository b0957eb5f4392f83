#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// One running copy per user: a lock file held for the life of the process,
// plus a local socket (owner-only) through which a later copy asks this one
// to quit. Both ends check the other's user id (SO_PEERCRED); no process is
// ever signalled by name.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // directory holds "<name>.lock" and "<name>.socket"; it is created 0700.
    explicit SingleInstance(QString directory, QString name = QStringLiteral("stovary"));
    ~SingleInstance() override;

    // The per-user runtime folder ($XDG_RUNTIME_DIR/stovary, else one under /tmp).
    static QString defaultDirectory();

    // Takes the lock; false when another process holds it.
    bool acquire();
    bool isAcquired() const { return lockFd_ >= 0; }
    // Whether another process holds the lock (this one does not).
    bool isAnotherCopyRunning() const;
    // Asks the copy listening on the socket to quit; true when it acknowledged.
    bool requestQuitOfOtherCopy(int timeoutMs = 1000) const;
    // Starts answering quit requests (emits quitRequested()); needs the lock.
    bool listen();

    QString lockPath() const;
    QString socketPath() const;

signals:
    void quitRequested();

private:
    void acceptRequest();

    QString directory_;
    QString name_;
    int lockFd_ = -1;
    int serverFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};
