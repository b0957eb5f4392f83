/*
 * Checks the parsing of a mount table into volume mount points, and the signals FileEvents sends
 * for changed folders and changed mounts. The table comes from a lambda over a local byte array,
 * so appending a row to that array plays the part of plugging in a drive. Folder changes are real
 * files in a temporary folder and arrive through the event loop, whereas checkMounts() is called
 * directly and its signal is counted right after the call.
 */
#include "Platform/Desktop/FileEvents.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(FileEvents, VolumesAreRemovableAndNetworkMountsOfTheMountTable)
{
    // The doubled backslash puts the text \040 into the table, the mount table's octal escape for
    // a space, so the expected path holds a real space. The root disk and /proc must drop out, and
    // the malformed last row must not spoil the rows before it.
    const QByteArray table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "40 22 0:35 / /proc rw - proc proc rw\n"
                             "61 22 8:17 / /media/ana/Backup\\040Disk rw,nosuid shared:40 - vfat /dev/sdb1 rw\n"
                             "62 22 8:33 / /run/media/ana/Stick rw - exfat /dev/sdc1 rw\n"
                             "63 22 0:52 / /srv/share rw - nfs4 server:/export rw\n"
                             "64 22 0:53 / /home/ana/remote rw - fuse.sshfs ana@host: rw\n"
                             "garbage line\n";
    EXPECT_EQ(FileEvents::volumeMountPoints(table),
        (QSet<QString>{"/media/ana/Backup Disk", "/run/media/ana/Stick", "/srv/share", "/home/ana/remote"}));
    EXPECT_TRUE(FileEvents::volumeMountPoints(QByteArray()).isEmpty());
}

TEST(FileEvents, ReportsAChangedFolderOncePerBatchAndMountChanges)
{
    TempDir dir;
    QByteArray table = "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
    FileEvents events([&table] { return table; }, std::chrono::milliseconds(50));
    QSignalSpy paths(&events, &FileEvents::pathsChanged);
    QSignalSpy mounts(&events, &FileEvents::mountsChanged);
    events.start();
    events.watchDirectories({dir.path()});
    // Three files made in quick succession fall into one 50 ms batch, so one signal naming the
    // folder is expected, not three naming files.
    for (int i = 0; i < 3; ++i) {
        QFile file(dir.file(QStringLiteral("f%1").arg(i)));
        file.open(QIODevice::WriteOnly);
    }
    QElapsedTimer wait;
    wait.start();
    while (paths.isEmpty() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths.front().front().toStringList(), QStringList{dir.path()});

    // The table still reads as it did at start(), so this check must stay silent.
    events.checkMounts();
    EXPECT_EQ(mounts.size(), 0);
    table += "61 22 8:17 / /media/ana/Backup rw - vfat /dev/sdb1 rw\n";
    events.checkMounts();
    EXPECT_EQ(mounts.size(), 1);
    EXPECT_EQ(events.currentVolumes(), QSet<QString>{"/media/ana/Backup"});
}
