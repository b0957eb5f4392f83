/*
 * Checks when the service reports a clipboard item's files as present and how long it keeps such
 * an answer. The fixture feeds it mount table text that tests can swap, and real files in a
 * temporary folder. An answer is cached per path until the watched folder reports a change, a
 * forced check asks the disk again, or a refresh empties the caches. Watches are set up on another
 * thread, so a test that relies on a folder event first waits for watchesInPlace() and then runs
 * the event loop.
 */
#include "Model/ClipboardItem.h"
#include "Model/FileAvailabilityService.h"
#include "Model/NotificationNames.h"
#include "support/NotificationRecorder.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Lines in the form of Linux's mountinfo: the fifth field is the mount point, and the file system
// type follows the dash.
const QByteArray rootOnly = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
const QByteArray withBackup = rootOnly + "61 22 8:17 / /media/ana/Backup rw - vfat /dev/sdb1 rw\n";

class FileAvailabilityServiceTest : public ::testing::Test {
protected:
    // Makes the parent folders first, since opening a file for writing creates only the file
    // itself. A file that exists already is emptied.
    QString touch(const QString& relative)
    {
        const QString path = dir.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // The first path becomes the item's main URL and the others go into the additional list. With
    // no paths neither is set, which gives a file item without files.
    static std::shared_ptr<ClipboardItem> fileItem(const QStringList& paths)
    {
        auto item = ClipboardItem::create(ClipboardItemType::file);
        if (!paths.isEmpty())
            item->setFileURLString(QUrl::fromLocalFile(paths.front()).toString());
        if (paths.size() > 1) {
            QStringList rest;
            for (const QString& path : paths.mid(1))
                rest << QUrl::fromLocalFile(path).toString();
            item->setAdditionalFileURLStrings(rest);
        }
        return item;
    }
    // Runs the event loop until done() holds (other services of the process
    // may post the same notification, so its count alone proves nothing).
    static bool waitUntil(const std::function<bool()>& done)
    {
        // Gives up after about five seconds. The condition is asked once more at the end, so a
        // change made by the last pass of the event loop still counts.
        QElapsedTimer wait;
        wait.start();
        while (!done() && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    TempDir dir;
    QByteArray mountTable = rootOnly;
    NotificationRecorder recorder;
    // Declared last on purpose: the constructor already posts a notification, which recorder must
    // exist to count, and the function passed in reads mountTable. Members are built in this order
    // and destroyed in reverse.
    std::unique_ptr<FileAvailabilityService> service =
        std::make_unique<FileAvailabilityService>([this] { return mountTable; }, std::chrono::milliseconds(50));
};
} // namespace

TEST_F(FileAvailabilityServiceTest, ItemsWithoutFilesAreAvailable)
{
    EXPECT_EQ(recorder.count(NotificationName::volumesDidChange), 1); // creation refreshes with force
    for (ClipboardItemType type :
        {ClipboardItemType::text, ClipboardItemType::link, ClipboardItemType::color, ClipboardItemType::code}) {
        auto item = ClipboardItem::create(type);
        // The URL names nothing on disk, which shows that it is ignored for types other than file.
        item->setFileURLString(QStringLiteral("file:///nowhere/at/all"));
        EXPECT_TRUE(service->isItemAvailable(*item));
    }
    EXPECT_TRUE(service->isItemAvailable(*fileItem({})));
}

TEST_F(FileAvailabilityServiceTest, AFileOnAnUnmountedVolumeIsMissingWithoutADiskCheck)
{
    auto item = fileItem({QStringLiteral("/media/ana/Backup/report.pdf")});
    EXPECT_FALSE(service->isItemAvailable(*item));
    EXPECT_TRUE(service->watchedDirectories().isEmpty()); // the folder does not exist here

    mountTable = withBackup;
    service->refreshMountedVolumes(true); // what the mount notification does
    // The root file system, listed first in the table, does not count as a mounted volume.
    EXPECT_EQ(service->mountedVolumes(), QSet<QString>{"/media/ana/Backup"});
    EXPECT_FALSE(service->isItemAvailable(*item)); // now asked of the disk, which has no such file
}

TEST_F(FileAvailabilityServiceTest, ADeletedFileTurnsMissingAfterItsFolderReportsTheChange)
{
    const QString path = touch(QStringLiteral("docs/a.txt"));
    auto item = fileItem({path});
    EXPECT_TRUE(service->isItemAvailable(*item));
    EXPECT_EQ(service->watchedDirectories(), QSet<QString>{dir.file(QStringLiteral("docs"))});
    // Without this wait the file could be deleted before the watch exists, and no event would ever
    // arrive.
    service->watchesInPlace().waitForFinished(); // set up on the service's own thread
    const int before = recorder.count(NotificationName::volumesDidChange);
    QFile::remove(path);
    EXPECT_TRUE(service->isItemAvailable(*item)); // the cached answer, until the folder reports
    EXPECT_TRUE(waitUntil([&] { return !service->isItemAvailable(*item); }));
    EXPECT_TRUE(waitUntil([&] { return recorder.count(NotificationName::volumesDidChange) > before; }));
}

TEST_F(FileAvailabilityServiceTest, AFolderEventDropsOnlyPathsInsideThatFolder)
{
    const QString inside = touch(QStringLiteral("a/b/file"));
    // "a/bc" begins with the same characters as "a/b", so comparing bare text prefixes would
    // wrongly drop this path's answer along with that of the other folder.
    const QString sibling = dir.file(QStringLiteral("a/bc/file"));
    EXPECT_TRUE(service->isPathAvailable(inside, false));
    EXPECT_FALSE(service->isPathAvailable(sibling, false)); // its folder is missing: not watched
    touch(QStringLiteral("a/bc/file"));
    service->watchesInPlace().waitForFinished();
    EXPECT_TRUE(service->isPathAvailable(inside, false));
    QFile::remove(inside); // an event for a/b
    ASSERT_TRUE(waitUntil([&] { return !service->isPathAvailable(inside, false); }));
    // The file exists by now, so an answer that had been dropped would read true here.
    EXPECT_FALSE(service->isPathAvailable(sibling, false)); // still the cached answer
    EXPECT_TRUE(service->isPathAvailable(sibling, true)); // the forced check moves it over
    EXPECT_TRUE(service->isPathAvailable(sibling, false));
}

TEST_F(FileAvailabilityServiceTest, MultiFileItemsNeedOneFileLeft)
{
    const QString a = touch(QStringLiteral("m/a"));
    const QString b = touch(QStringLiteral("m/b"));
    const QString c = touch(QStringLiteral("m/c"));
    auto item = fileItem({a, b, c});
    QFile::remove(a);
    QFile::remove(c);
    // The main file is gone; b, from the additional list, is enough to keep the item available.
    EXPECT_TRUE(service->isItemAvailable(*item));
    EXPECT_EQ(service->availableFileURLs(*item, true), QList<QUrl>{QUrl::fromLocalFile(b)});
    QFile::remove(b);
    EXPECT_TRUE(service->availableFileURLs(*item, true).isEmpty());
    // No event loop has run since b was removed, so this answer shows that the forced check above
    // also replaced the cached one.
    EXPECT_FALSE(service->isItemAvailable(*item));
}

TEST_F(FileAvailabilityServiceTest, RefreshingEmptiesTheCachesAndPostsOnlyWhenAsked)
{
    const QString path = dir.file(QStringLiteral("later/file"));
    EXPECT_FALSE(service->isPathAvailable(path, false)); // cached missing; its folder is not watched
    touch(QStringLiteral("later/file"));
    EXPECT_FALSE(service->isPathAvailable(path, false));
    const int before = recorder.count(NotificationName::volumesDidChange);
    service->refreshMountedVolumes(false); // unchanged volumes: silent, but the caches are emptied
    EXPECT_EQ(recorder.count(NotificationName::volumesDidChange), before);
    EXPECT_TRUE(service->isPathAvailable(path, false));
    // The new table text takes effect at the next refresh, which finds one more volume than before
    // and therefore posts without force.
    mountTable = withBackup;
    service->refreshMountedVolumes(false); // changed volumes: posts
    EXPECT_EQ(recorder.count(NotificationName::volumesDidChange), before + 1);
}

TEST_F(FileAvailabilityServiceTest, AnUnreadableMountTableMakesEveryVolumeFileMissing)
{
    // Empty text yields no mounted volumes. A path under /run/media then counts as missing, while
    // a path in the temporary folder is still looked up on disk.
    mountTable = QByteArray();
    service->refreshMountedVolumes(true);
    EXPECT_FALSE(service->isItemAvailable(*fileItem({QStringLiteral("/run/media/ana/Stick/x")})));
    const QString local = touch(QStringLiteral("local"));
    EXPECT_TRUE(service->isItemAvailable(*fileItem({local})));
}
