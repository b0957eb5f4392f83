/*
 * Answers whether files exist from two path sets guarded by lock_, and asks the disk on a miss. A
 * lookup first sees that the file's folder is watched, then reads the sets, then records what the
 * disk said. The FileEvents object lives on streamThread_ and reports changes there; its handlers
 * drop cached answers and post volumesDidChange, so the next lookup checks again.
 */
#include "Model/FileAvailabilityService.h"

#include <QCoreApplication>

#include "Model/ClipboardItem.h"
#include "Model/NotificationNames.h"
#include "Platform/Core/NotificationCenter.h"

#include <QFileInfo>
#include <QPromise>

#include <memory>

namespace {
QString pathOf(const QUrl& url)
{
    // toLocalFile() is empty for a URL without the file scheme, so such a URL gives its path part
    // instead.
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

QString folderOf(const QString& path)
{
    // "/a/b.txt" gives "/a" and "/b.txt" gives "/". A name without a slash gives an empty string,
    // which watch() ignores.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

void postVolumesDidChange()
{
    NotificationCenter::defaultCenter().post(NotificationName::volumesDidChange);
}
} // namespace

namespace {
FileAvailabilityService* sharedService = nullptr;

// The service's event thread must stop before the application object and
// the process's statics go, or it may run into them while they are torn down.
void destroySharedService()
{
    delete sharedService;
    sharedService = nullptr;
}
} // namespace

FileAvailabilityService& FileAvailabilityService::shared()
{
    if (!sharedService) {
        sharedService = new FileAvailabilityService;
        if (QCoreApplication::instance())
            qAddPostRoutine(destroySharedService);
    }
    return *sharedService;
}

FileAvailabilityService::FileAvailabilityService(
    FileEvents::MountTableSource mountTable, std::chrono::milliseconds eventLatency)
{
    streamThread_.setObjectName(QStringLiteral("FileAvailabilityStreamQueue"));
    fileEvents_ = new FileEvents(std::move(mountTable), eventLatency);
    // Qt moves only objects without a parent to another thread, so fileEvents_ has none and the
    // destructor must delete it.
    fileEvents_->moveToThread(&streamThread_);
    // Both run on the stream thread, like the events themselves.
    connect(fileEvents_, &FileEvents::pathsChanged, this, &FileAvailabilityService::handleFileEvents, Qt::DirectConnection);
    connect(
        fileEvents_, &FileEvents::mountsChanged, this, [this] { refreshMountedVolumes(true); }, Qt::DirectConnection);
    streamThread_.start(QThread::LowPriority);
    // Queued, so that start() runs on the stream thread once its event loop is up.
    QMetaObject::invokeMethod(fileEvents_, &FileEvents::start, Qt::QueuedConnection);
    refreshMountedVolumes(true);
}

// Must not run on the stream thread: the blocking call below would wait for itself. The deletion
// comes before quit() because it needs the running event loop, and it ends the direct callbacks
// into this object before the members go.
FileAvailabilityService::~FileAvailabilityService()
{
    FileEvents* events = fileEvents_;
    QMetaObject::invokeMethod(
        events, [events] { delete events; }, Qt::BlockingQueuedConnection);
    streamThread_.quit();
    streamThread_.wait();
}

QFuture<void> FileAvailabilityService::watchesInPlace() const
{
    // Shared with the queued lambda, so the promise outlives this function until finish() has run.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    // Queued behind every watch rebuild posted before this call.
    QMetaObject::invokeMethod(
        fileEvents_, [promise] { promise->finish(); }, Qt::QueuedConnection);
    return future;
}

void FileAvailabilityService::refreshMountedVolumes(bool force)
{
    // Read before taking the lock: the lock never waits on the system.
    const QSet<QString> volumes = fileEvents_->currentVolumes();
    bool changed = false;
    {
        std::lock_guard guard(lock_);
        changed = volumes != mountedVolumes_;
        mountedVolumes_ = volumes;
        // A mount or unmount can turn either answer around, so both sets are emptied even when the
        // volume set is the same.
        unavailableFiles_.clear();
        availableFiles_.clear();
    }
    // Posted after the lock is released: lock_ is not recursive, so an observer that asked this
    // service again on the same thread would otherwise deadlock.
    if (force || changed)
        postVolumesDidChange();
}

// Adds a folder to the watched set once. A folder that does not exist is not recorded, so a later
// lookup tries it again.
void FileAvailabilityService::watch(const QString& folder)
{
    if (folder.isEmpty())
        return;
    {
        std::lock_guard guard(lock_);
        if (watchedDirectories_.contains(folder))
            return;
    }
    if (!QFileInfo(folder).isDir())
        return;
    QStringList snapshot;
    {
        std::lock_guard guard(lock_);
        // Checked again because another thread may have added the folder while the lock was free
        // for the disk check.
        if (watchedDirectories_.contains(folder))
            return;
        watchedDirectories_.insert(folder);
        // The stream thread gets its own copy of the whole set and so needs no lock to read it.
        snapshot = QStringList(watchedDirectories_.cbegin(), watchedDirectories_.cend());
    }
    // Rebuild the watch on the stream thread with the grown set.
    FileEvents* events = fileEvents_;
    QMetaObject::invokeMethod(
        events, [events, snapshot] { events->watchDirectories(snapshot); }, Qt::QueuedConnection);
}

// Reads mountedVolumes_ without locking, so the caller must hold lock_.
bool FileAvailabilityService::isOnUnmountedVolume(const QString& path) const
{
    if (!FileEvents::isUnderVolumeRoot(path))
        return false;
    // The added slash keeps a mount at "/mnt/a" from covering "/mnt/ab/file".
    for (const QString& mountPoint : mountedVolumes_)
        if (path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/')))
            return false;
    return true;
}

bool FileAvailabilityService::isItemAvailable(ClipboardItem& item)
{
    const ClipboardItemType kind = item.type();
    // Other kinds, and items without a file URL, have no file to lose and count as available.
    if (kind != ClipboardItemType::file && kind != ClipboardItemType::media)
        return true;
    const std::optional<QUrl> url = item.fileURL();
    if (!url)
        return true;
    const auto additional = item.additionalFileURLStrings();
    // An item with several files is available as soon as one of them exists; the loop stops at the
    // first hit.
    if (additional && !additional->isEmpty()) {
        for (const QUrl& member : item.bundleFileURLs())
            if (isPathAvailable(pathOf(member), false))
                return true;
        return false;
    }
    const QString path = pathOf(*url);
    watch(folderOf(path));
    {
        std::lock_guard guard(lock_);
        if (unavailableFiles_.contains(path))
            return false;
        if (availableFiles_.contains(path))
            return true;
        // With no mounted volume above it, the path is recorded as missing without the exists()
        // call below.
        if (isOnUnmountedVolume(path)) {
            unavailableFiles_.insert(path);
            return false;
        }
    }
    const bool exists = QFileInfo::exists(path);
    std::lock_guard guard(lock_);
    (exists ? availableFiles_ : unavailableFiles_).insert(path);
    return exists;
}

QList<QUrl> FileAvailabilityService::availableFileURLs(ClipboardItem& item, bool refresh)
{
    QList<QUrl> result;
    for (const QUrl& url : item.bundleFileURLs())
        if (isPathAvailable(pathOf(url), refresh))
            result << url;
    return result;
}

bool FileAvailabilityService::isPathAvailable(const QString& path, bool refresh)
{
    watch(folderOf(path));
    // With refresh set, the cached answer is passed over and the disk result replaces it.
    if (!refresh) {
        std::lock_guard guard(lock_);
        if (unavailableFiles_.contains(path))
            return false;
        if (availableFiles_.contains(path))
            return true;
    }
    const bool exists = QFileInfo::exists(path);
    std::lock_guard guard(lock_);
    if (exists) {
        availableFiles_.insert(path);
        // Removing the path from the other set keeps it from being listed as both present and
        // missing.
        unavailableFiles_.remove(path);
    } else {
        unavailableFiles_.insert(path);
        availableFiles_.remove(path);
    }
    return exists;
}

void FileAvailabilityService::handleFileEvents(const QStringList& paths)
{
    bool changed = false;
    {
        std::lock_guard guard(lock_);
        for (QString path : paths) {
            if (path.endsWith(QLatin1Char('/')))
                path.chop(1);
            // The single | is deliberate: || would skip the second remove() after a hit in the
            // first set.
            if (availableFiles_.remove(path) | unavailableFiles_.remove(path)) {
                changed = true;
                continue;
            }
            // The event may name a folder, so cached paths below it go too. "/" is chopped to an
            // empty string, which makes the prefix "/" and drops every absolute path.
            const QString prefix = path + QLatin1Char('/');
            for (QSet<QString>* cache : {&availableFiles_, &unavailableFiles_}) {
                for (auto it = cache->begin(); it != cache->end();) {
                    if (it->startsWith(prefix)) {
                        it = cache->erase(it);
                        changed = true;
                    } else {
                        ++it;
                    }
                }
            }
        }
    }
    if (changed)
        postVolumesDidChange();
}

QSet<QString> FileAvailabilityService::watchedDirectories() const
{
    std::lock_guard guard(lock_);
    return watchedDirectories_;
}

QSet<QString> FileAvailabilityService::mountedVolumes() const
{
    std::lock_guard guard(lock_);
    return mountedVolumes_;
}
