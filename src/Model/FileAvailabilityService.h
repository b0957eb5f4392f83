#pragma once

#include "Platform/Desktop/FileEvents.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>
#include <QUrl>

#include <memory>
#include <mutex>

class ClipboardItem;

// Whether the files of file and media items still exist, answered from two
// path caches (present, missing) from any thread. It watches the folders it
// was asked about and the mounted volumes (removable and network file
// systems); a change drops the affected cache entries and posts
// "volumesDidChange". The lock is never held across a disk access, so a hung
// mount cannot stall callers waiting for it.
class FileAvailabilityService : public QObject {
    Q_OBJECT
public:
    static FileAvailabilityService& shared();

    // A service over the given mount table (tests); the default reads the system's.
    explicit FileAvailabilityService(FileEvents::MountTableSource mountTable = {},
        std::chrono::milliseconds eventLatency = std::chrono::milliseconds(1000));
    ~FileAvailabilityService() override;

    // Re-reads the mounted volumes and empties both caches; posts
    // "volumesDidChange" when force is set or the volumes changed.
    void refreshMountedVolumes(bool force);
    bool isItemAvailable(ClipboardItem& item);
    // The item's bundleFileURLs that exist, in order.
    QList<QUrl> availableFileURLs(ClipboardItem& item, bool refresh);
    bool isPathAvailable(const QString& path, bool refresh);

    QSet<QString> watchedDirectories() const;
    QSet<QString> mountedVolumes() const;
    // Finishes once the watches asked for so far are in place (the work
    // already queued for the stream thread has run).
    QFuture<void> watchesInPlace() const;

private:
    void watch(const QString& folder);
    void handleFileEvents(const QStringList& paths);
    bool isOnUnmountedVolume(const QString& path) const;

    mutable std::mutex lock_;
    QSet<QString> mountedVolumes_;
    QSet<QString> unavailableFiles_;
    QSet<QString> availableFiles_;
    QSet<QString> watchedDirectories_;
    QThread streamThread_;
    FileEvents* fileEvents_ = nullptr; // lives on streamThread_
};
