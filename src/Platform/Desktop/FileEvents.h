#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class QSocketNotifier;

// File-system change events for a set of folders (inotify through
// QFileSystemWatcher), batched over a latency, and changes of the mount
// table (/proc/self/mountinfo). Lives on one thread; call its slots there.
class FileEvents : public QObject {
    Q_OBJECT
public:
    // Gives the text of the mount table in /proc/self/mountinfo format.
    using MountTableSource = std::function<QByteArray()>;

    // An empty source reads and watches /proc/self/mountinfo.
    explicit FileEvents(
        MountTableSource mountTable = {}, std::chrono::milliseconds latency = std::chrono::milliseconds(1000));
    ~FileEvents() override;

    static QByteArray readSystemMountTable();
    // Mount points of removable and network file systems in a mount table.
    static QSet<QString> volumeMountPoints(const QByteArray& mountTable);
    // Whether path lies under the folders where removable volumes get mounted
    // (/media, /run/media).
    static bool isUnderVolumeRoot(const QString& path);

    // The volumes of the current mount table; thread-safe (reads the source).
    QSet<QString> currentVolumes() const;

    // Starts watching the mount table; run on the object's thread.
    void start();
    // Watches exactly these folders from now on.
    void watchDirectories(const QStringList& directories);
    // Re-reads the mount table and emits mountsChanged() when it changed.
    void checkMounts();

signals:
    // The folders (or files) that changed during one latency window.
    void pathsChanged(const QStringList& paths);
    void mountsChanged();

private:
    void collect(const QString& path);

    MountTableSource mountTable_;
    QFileSystemWatcher* watcher_ = nullptr;
    QSocketNotifier* mountNotifier_ = nullptr;
    int mountFd_ = -1;
    QTimer batch_;
    QStringList pending_;
    QSet<QString> lastVolumes_;
};
