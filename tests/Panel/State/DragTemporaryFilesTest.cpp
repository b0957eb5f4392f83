/*
 * Writes image bytes to real files through DragTemporaryFiles and checks their names, extensions,
 * permissions, reuse and removal. An item has its own folder under the base folder, named by its
 * id; the file inside is named by the label or the copy time, with an extension judged from the
 * data. Files go away in two ways: a scheduled clean-up, driven here by the fixture's clock, and a
 * purge by age, driven by modification times set on disk. Several tests plant symbolic links and
 * check that what lies behind them is neither written nor deleted.
 */
#include "PasteFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A PNG signature with filler behind it. No complete image is needed, because the extension is
// judged from the leading bytes alone.
const QByteArray pngBytes("\x89PNG\r\n\x1a\n-rest", 13);
const QByteArray jpegBytes("\xFF\xD8\xFF\xE0-rest", 8);

class DragTemporaryFilesTest : public PasteFixture {
protected:
    // Inserts a new item on each call, so two calls give two ids and thus two folders. The fixed
    // time makes the name of an unlabelled item predictable.
    std::shared_ptr<ClipboardItem> imageItem(const std::optional<QString>& label = std::nullopt)
    {
        auto item = insert(ClipboardItemType::media);
        item->setPinnedLabel(label);
        item->setTimestamp(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9)));
        return item;
    }

    // Rebuilds the folder path on its own instead of asking the class. The id is in upper case
    // without braces, and the case matters on a case-sensitive file system.
    QString itemFolder(const ClipboardItem& item) const
    {
        return dragFiles.baseFolder() + QLatin1Char('/') + item.id().toString(QUuid::WithoutBraces).toUpper();
    }

    // Uses lstat, so a link would report its own mode and not that of its target. The mask keeps
    // the nine permission bits; if the call fails, the zeroed struct gives 0.
    static mode_t modeOf(const QString& path)
    {
        struct stat info { };
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        return info.st_mode & 0777;
    }

    // setFileTime needs an open file, and ReadWrite opens it without truncating, as WriteOnly
    // alone would, so the content stays as written.
    void setModified(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Makes an empty folder of a given age. QFile cannot open a folder for writing, so the time is
    // set with utimensat, in whole seconds. Nothing may be created inside afterwards, because that
    // would make the folder recent again.
    void makeFolderAt(const QString& name, const QDateTime& modified)
    {
        const QString path = dragFiles.baseFolder() + QLatin1Char('/') + name;
        ASSERT_TRUE(QDir().mkpath(path));
        const QByteArray native = QFile::encodeName(path);
        const struct timespec times[2] = {{modified.toSecsSinceEpoch(), 0}, {modified.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
};

TEST_F(DragTemporaryFilesTest, NamesFollowTheLabelOrTheCopyTime)
{
    struct Case {
        std::optional<QString> label;
        QByteArray data;
        QString expected;
    };
    const QString longLabel = QString(100, QLatin1Char('a'));
    // Slash, backslash, colon and NUL become hyphens, a line break becomes one space even when it
    // is \r\n, and blanks at the ends go. The 100 letters stop at 80, with the extension added
    // after that. A label of nothing but white space counts as none and gives the copy time. The
    // row with a NUL passes its length, 7, since the text would otherwise end at the NUL.
    const Case cases[] = {
        {QStringLiteral("  Logo: version 2/final  "), pngBytes, QStringLiteral("Logo- version 2-final.png")},
        {QStringLiteral("first line\nsecond line"), pngBytes, QStringLiteral("first line second line.png")},
        {QStringLiteral("windows\r\nline"), pngBytes, QStringLiteral("windows line.png")},
        {QStringLiteral("back\\slash"), jpegBytes, QStringLiteral("back-slash.jpg")},
        {longLabel, pngBytes, QString(80, QLatin1Char('a')) + QStringLiteral(".png")},
        {QStringLiteral("/"), pngBytes, QStringLiteral("-.png")},
        {QStringLiteral(" \n\t "), jpegBytes, QStringLiteral("Screenshot 2025-01-31 at 14.05.09.jpg")},
        {std::nullopt, jpegBytes, QStringLiteral("Screenshot 2025-01-31 at 14.05.09.jpg")},
        {QString::fromUtf8("nul\0end", 7), pngBytes, QStringLiteral("nul-end.png")},
    };
    for (const Case& c : cases) {
        auto item = imageItem(c.label);
        // The name shows the local time of day, so a timestamp in local time gives 14.05.09 in
        // whatever zone the test runs.
        item->setTimestamp(QDateTime(QDate(2025, 1, 31), QTime(14, 5, 9), Qt::LocalTime));
        EXPECT_EQ(DragTemporaryFiles::fileName(*item, c.data), c.expected) << c.label.value_or("(none)").toStdString();
    }
}

TEST_F(DragTemporaryFilesTest, LabelsKeepWholeCharactersWithinTheLimits)
{
    // 79 letters and a family emoji of several code points: the emoji is
    // one character and stays whole.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // The emoji takes eight UTF-16 units, so a limit of 80 units would split its first surrogate
    // pair. Counted as one character it is the 80th and fits, and the letters after it are
    // dropped.
    const QString label = QString(79, QLatin1Char('b')) + family + QStringLiteral("cut");
    EXPECT_EQ(DragTemporaryFiles::sanitizedFileName(label), QString(79, QLatin1Char('b')) + family);

    // 80 four-byte characters exceed a file name's 255 bytes: whole
    // characters are dropped until the name fits.
    QString wide;
    for (int i = 0; i < 80; ++i)
        wide += QStringLiteral("\U0001F600");
    // The label alone takes 80 x 4 = 320 bytes. Beside the four bytes of the extension at most 62
    // emoji fit: 62 x 4 + 4 = 252. The ending is checked too, since a cut inside a character would
    // spoil it.
    const QString name = DragTemporaryFiles::fileName(*imageItem(wide), pngBytes);
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(QStringLiteral("\U0001F600.png")));
}

TEST_F(DragTemporaryFilesTest, TheExtensionComesFromTheFirstBytes)
{
    // WebP and TIFF headers get png as the fallback, and so do data too short to tell and no data
    // at all. The lengths are passed where the bytes contain zeros, which would otherwise end the
    // array early.
    const std::pair<QByteArray, QString> cases[] = {
        {pngBytes, QStringLiteral("png")},
        {jpegBytes, QStringLiteral("jpg")},
        {QByteArray("GIF89a"), QStringLiteral("gif")},
        {QByteArray("RIFF\0\0\0\0WEBP", 12), QStringLiteral("png")},
        {QByteArray("II*\0", 4), QStringLiteral("png")},
        {QByteArray("\xFF\xD8", 2), QStringLiteral("png")},
        {QByteArray(), QStringLiteral("png")},
    };
    for (const auto& [data, extension] : cases)
        EXPECT_EQ(DragTemporaryFiles::imageExtension(data), extension) << data.toHex().toStdString();
}

TEST_F(DragTemporaryFilesTest, WritesOnceIntoPrivateFoldersAndReusesItsOwnFile)
{
    auto item = imageItem(QStringLiteral("Logo"));
    const auto url = dragFiles.write(pngBytes, *item);
    ASSERT_TRUE(url);
    const QString path = url->toLocalFile();
    EXPECT_EQ(path, itemFolder(*item) + QStringLiteral("/Logo.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pngBytes);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(itemFolder(*item)), 0700u);
    EXPECT_EQ(modeOf(dragFiles.baseFolder()), 0700u);
    // No side files are left behind.
    EXPECT_EQ(QDir(itemFolder(*item)).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Logo.png")});

    const QDateTime written = QFileInfo(path).lastModified();
    // Dates the file 100 seconds back, so that a second write would show as a newer time even if
    // both writes fell within the clock's resolution.
    setModified(path, written.addSecs(-100));
    ASSERT_EQ(dragFiles.write(pngBytes, *item), url);
    EXPECT_EQ(QFileInfo(path).lastModified(), written.addSecs(-100)) << "written again";
}

TEST_F(DragTemporaryFilesTest, APlantedLinkOrAForeignFileIsReplacedNeverFollowed)
{
    auto item = imageItem(QStringLiteral("Logo"));
    const QString outside = dir.file(QStringLiteral("outside.png"));
    {
        // The outside file has the same length as the PNG data, so a comparison of sizes alone
        // would take the link for a finished file. The block closes the file, which puts its bytes
        // on disk before write runs.
        QFile victim(outside);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write(QByteArray(pngBytes.size(), 'x'));
    }
    ASSERT_TRUE(QDir().mkpath(itemFolder(*item)));
    // The link sits at exactly the path that write will choose, which is why the item needs a
    // known label.
    ASSERT_TRUE(QFile::link(outside, itemFolder(*item) + QStringLiteral("/Logo.png")));

    const auto url = dragFiles.write(pngBytes, *item);
    ASSERT_TRUE(url);
    EXPECT_FALSE(QFileInfo(url->toLocalFile()).isSymLink());
    // The target must still hold its own bytes: the link was replaced by a regular file, not
    // written through.
    QFile outsideFile(outside);
    ASSERT_TRUE(outsideFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(outsideFile.readAll(), QByteArray(pngBytes.size(), 'x'));
}

TEST_F(DragTemporaryFilesTest, ALinkInPlaceOfAFolderMakesTheWriteFail)
{
    auto item = imageItem();
    const QString elsewhere = dir.file(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(dragFiles.baseFolder()));
    // Here the base folder is real and the item's folder is the link. The write has to give no URL
    // and leave the link's target empty.
    ASSERT_TRUE(QFile::link(elsewhere, itemFolder(*item)));
    EXPECT_FALSE(dragFiles.write(pngBytes, *item));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());

    DragTemporaryFiles linkedBase(dir.file(QStringLiteral("linked-base")), clock);
    // The second case puts the link in place of the base folder itself, after the object was
    // constructed, so the check has to happen in write.
    ASSERT_TRUE(QFile::link(elsewhere, linkedBase.baseFolder()));
    EXPECT_FALSE(linkedBase.write(pngBytes, *item));
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(DragTemporaryFilesTest, CleanupRemovesTheItemFoldersAMinuteLaterWithoutFollowingLinks)
{
    auto first = imageItem(QStringLiteral("one"));
    auto second = imageItem(QStringLiteral("two"));
    const auto firstFile = dragFiles.write(pngBytes, *first);
    const auto secondFile = dragFiles.write(jpegBytes, *second);
    ASSERT_TRUE(firstFile && secondFile);
    // A link inside an item folder to a folder outside must not be walked.
    const QString outside = dir.file(QStringLiteral("keep"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(QStringLiteral("keep/precious.txt"), "data");
    ASSERT_TRUE(QFile::link(outside, itemFolder(*first) + QStringLiteral("/link")));
    // A file outside the base folder is never removed by a clean-up.
    const QUrl stray = writeFile(QStringLiteral("stray.png"), pngBytes);

    // The first file is listed twice, so its folder comes up for removal again after it is gone;
    // stray lies outside the base folder and has to be passed over.
    dragFiles.scheduleCleanup({*firstFile, *secondFile, *firstFile, stray});
    // Pins the delay from both sides: still there after 59 seconds, gone after 60.
    clock.advance(std::chrono::seconds(59));
    EXPECT_TRUE(QFileInfo::exists(firstFile->toLocalFile()));
    clock.advance(std::chrono::seconds(1));
    EXPECT_FALSE(QFileInfo::exists(itemFolder(*first)));
    EXPECT_FALSE(QFileInfo::exists(itemFolder(*second)));
    EXPECT_TRUE(QFileInfo::exists(dragFiles.baseFolder()));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/precious.txt")));
    EXPECT_TRUE(QFileInfo::exists(stray.toLocalFile()));

    // An empty list must not start a timer.
    dragFiles.scheduleCleanup({});
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

// The panel's services that wrote the files may be gone (a test's, at its
// end) before the removal is due: the removal still runs, on its own.
TEST_F(DragTemporaryFilesTest, ARemovalDueAfterTheFilesObjectIsGoneStillRuns)
{
    auto item = imageItem(QStringLiteral("one"));
    std::optional<QUrl> file;
    {
        auto files = std::make_unique<DragTemporaryFiles>(dir.file(QStringLiteral("gone")), clock);
        file = files->write(pngBytes, *item);
        ASSERT_TRUE(file);
        files->scheduleCleanup({*file});
        // What the freed object held is taken over by another.
        files.reset();
        files = std::make_unique<DragTemporaryFiles>(dir.file(QStringLiteral("other")), clock);
    }
    clock.advance(DragTemporaryFiles::cleanupDelay);
    // The parent of the file is checked, since the clean-up takes the whole item folder and not
    // just the file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file->toLocalFile()).path()));
}

TEST_F(DragTemporaryFilesTest, PurgeRemovesWhatIsAnHourOldAndKeepsHiddenAndRecentEntries)
{
    dragFiles.purgeStaleDragFiles(); // no base folder yet: nothing happens
    EXPECT_FALSE(QFileInfo::exists(dragFiles.baseFolder()));

    // Ages are counted from the fixture's clock. An hour is the limit and belongs to the stale
    // side: 3600 seconds old is removed, 3599 is kept.
    const QDateTime now = clock.now();
    makeFolderAt(QStringLiteral("OLD"), now.addSecs(-3600));
    makeFolderAt(QStringLiteral("OLDER"), now.addSecs(-7200));
    makeFolderAt(QStringLiteral("RECENT"), now.addSecs(-3599));
    makeFolderAt(QStringLiteral(".hidden"), now.addSecs(-7200));
    const QString outside = dir.file(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(QStringLiteral("outside/keep.txt"), "data");
    const QString link = dragFiles.baseFolder() + QStringLiteral("/LINK");
    ASSERT_TRUE(QFile::link(outside, link));
    const QByteArray nativeLink = QFile::encodeName(link);
    const struct timespec old[2] = {{now.addSecs(-7200).toSecsSinceEpoch(), 0}, {now.addSecs(-7200).toSecsSinceEpoch(), 0}};
    // Dates the link itself. Without AT_SYMLINK_NOFOLLOW the folder behind it would become old and
    // the link would stay recent.
    ASSERT_EQ(::utimensat(AT_FDCWD, nativeLink.constData(), old, AT_SYMLINK_NOFOLLOW), 0);

    dragFiles.purgeStaleDragFiles();
    QDir base(dragFiles.baseFolder());
    // Hidden and system entries are listed as well, otherwise .hidden would not show up and a
    // leftover link might go unnoticed. LINK has to be gone while the file behind it remains.
    EXPECT_EQ(base.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
        (QStringList{QStringLiteral(".hidden"), QStringLiteral("RECENT")}));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

TEST_F(DragTemporaryFilesTest, TheDefaultFolderIsPrivateToTheUser)
{
    // The environment belongs to the whole process, so the value is kept and put back for the
    // tests that follow.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QString runtime = dir.file(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    EXPECT_EQ(DragTemporaryFiles::defaultBaseFolder(), runtime + QStringLiteral("/stovary/drag"));
    qunsetenv("XDG_RUNTIME_DIR");
    // The same process now gets a different answer, so the variable has to be read on each call
    // and not remembered.
    const QString fallback = DragTemporaryFiles::defaultBaseFolder();
    EXPECT_EQ(
        fallback, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/stovary/drag"));
    qputenv("XDG_RUNTIME_DIR", saved);
    // qgetenv returns an empty array for an unset variable too, so an empty value is restored as
    // unset.
    if (saved.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
