/*
 * Turns file system notifications into two signals: changed paths, gathered into batches by a
 * timer, and changes in the set of mounted volumes. watchDirectories() calls start() when there is
 * no watcher yet; start() takes the first set of volumes and listens for mount table changes. Each
 * such change leads to checkMounts(), which compares a new set with the last one and signals only
 * a difference.
 */
#include "Platform/Desktop/FileEvents.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

namespace {
// File systems whose volumes come and go like removable disks: network and
// remote file systems (FUSE ones carry their kind after "fuse.").
const QSet<QString> networkFileSystems{QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
    QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("afs"), QStringLiteral("ceph"), QStringLiteral("9p"),
    QStringLiteral("glusterfs"), QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.davfs"),
    QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.rclone")};

// mountinfo escapes space, tab, newline and backslash as octal.
QString unescape(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash: "My\040Disk" becomes "My Disk", as octal 040
        // is 32, the space. Anything that is not an octal number is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}
} // namespace

FileEvents::FileEvents(MountTableSource mountTable, std::chrono::milliseconds latency)
    : mountTable_(mountTable ? std::move(mountTable) : MountTableSource(&FileEvents::readSystemMountTable))
{
    batch_.setParent(this); // moves with this object to its thread
    batch_.setSingleShot(true);
    batch_.setInterval(latency);
    connect(&batch_, &QTimer::timeout, this, [this] {
        QStringList paths;
        // Emptied before the signal, so paths collected while slots run go into the next batch.
        paths.swap(pending_);
        if (!paths.isEmpty())
            emit pathsChanged(paths);
    });
}

FileEvents::~FileEvents()
{
    if (mountFd_ >= 0)
        ::close(mountFd_);
}

QByteArray FileEvents::readSystemMountTable()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool FileEvents::isUnderVolumeRoot(const QString& path)
{
    // The closing slash keeps out /media itself and names such as /mediafiles.
    return path.startsWith(QStringLiteral("/media/")) || path.startsWith(QStringLiteral("/run/media/"));
}

QSet<QString> FileEvents::volumeMountPoints(const QByteArray& mountTable)
{
    QSet<QString> result;
    for (const QByteArray& line : mountTable.split('\n')) {
        // "id parent major:minor root mountpoint options [optional...] - fstype source superoptions"
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields varies, so the type is found from the separator. In "36 25
        // 0:32 / /mnt/nas rw shared:1 - nfs4 server:/x rw" field 4 is /mnt/nas, the separator is
        // field 7 and the type nfs4 is field 8.
        const qsizetype separator = fields.indexOf(QByteArray("-"));
        // Also skips the empty piece after the table's last newline.
        if (fields.size() < 5 || separator < 0 || separator + 1 >= fields.size())
            continue;
        const QString mountPoint = unescape(fields[4]);
        const QString type = QString::fromUtf8(fields[separator + 1]);
        if (networkFileSystems.contains(type) || isUnderVolumeRoot(mountPoint))
            result.insert(mountPoint);
    }
    return result;
}

QSet<QString> FileEvents::currentVolumes() const
{
    return volumeMountPoints(mountTable_());
}

void FileEvents::start()
{
    // The starting point for checkMounts(): volumes already mounted now are not signalled as a
    // change.
    lastVolumes_ = currentVolumes();
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FileEvents::collect);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FileEvents::collect);
    }
    // The kernel flags the mount table as changed with an exceptional condition.
    mountFd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (mountFd_ >= 0 && !mountNotifier_) {
        mountNotifier_ = new QSocketNotifier(mountFd_, QSocketNotifier::Exception, this);
        connect(mountNotifier_, &QSocketNotifier::activated, this, &FileEvents::checkMounts);
    }
}

void FileEvents::watchDirectories(const QStringList& directories)
{
    if (!watcher_)
        start();
    // Only the difference is applied, so directories that stay are watched without a gap. A
    // directory that could not be added is not in this list and is tried again on the next call;
    // an empty request removes all of them.
    const QStringList current = watcher_->directories();
    QStringList added;
    for (const QString& directory : directories)
        if (!current.contains(directory))
            added << directory;
    QStringList removed;
    for (const QString& directory : current)
        if (!directories.contains(directory))
            removed << directory;
    if (!removed.isEmpty())
        watcher_->removePaths(removed);
    if (!added.isEmpty())
        watcher_->addPaths(added);
}

void FileEvents::checkMounts()
{
    if (mountFd_ >= 0) {
        // Re-arm the notification: it fires again only after the file is read from the start.
        char buffer[4096];
        ::lseek(mountFd_, 0, SEEK_SET);
        while (::read(mountFd_, buffer, sizeof buffer) > 0) { }
    }
    const QSet<QString> volumes = currentVolumes();
    // Many mount changes concern no volume: a tmpfs mounted at /mnt/tmp wakes this method but
    // leaves the set equal.
    if (volumes == lastVolumes_)
        return;
    lastVolumes_ = volumes;
    emit mountsChanged();
}

void FileEvents::collect(const QString& path)
{
    if (!pending_.contains(path))
        pending_ << path;
    // A running timer is not restarted, so a steady stream of changes cannot put off the batch: it
    // goes out one latency after its first path.
    if (!batch_.isActive())
        batch_.start();
}
