/*
 * Checks how an interrupted paste is made good: the clipboard from before it is kept in a file or,
 * when marked secret, in the kernel's key store, and a later PasteService puts it back. Some tests
 * drive PasteJournal directly with keep, takeLeftOver and clear; the others hand it to a service
 * with setJournal before pasting. A second journal or service on the same path plays the next run
 * of the program.
 */
#include "PasteFixture.h"

#include "Panel/State/Paste/PasteJournal.h"
#include "Panel/State/Paste/PasteService.h"
#include "Platform/Desktop/Linux/KernelKeyring.h"

#include <QFile>
#include <QFileInfo>

namespace {

using namespace std::chrono_literals;

PasteboardSnapshot snapshotOf(const QList<std::pair<QString, QByteArray>>& formats)
{
    PasteboardSnapshot snapshot;
    snapshot.formats = formats;
    return snapshot;
}

// A file that can't be opened gives empty bytes, so a check that some text is absent also passes
// when there is no file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PasteJournalTest : public PasteFixture {
protected:
    // Declared before journal, whose initializer reads it.
    QString path = dir.file(QStringLiteral("paste-journal"));
    PasteJournal journal{path};
};

TEST_F(PasteJournalTest, AnOrdinaryCopyIsKeptInAFileOfTheUsersOwnAndTakenBackOnce)
{
    const PasteboardSnapshot copy =
        snapshotOf({{QStringLiteral("text/plain"), "earlier"}, {QStringLiteral("text/html"), "<b>e</b>"}});
    journal.keep(copy);
    // Masks out the owner's bits; an empty result means neither group nor others can read.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions())
        << "only the user may read it";
    EXPECT_EQ(PasteJournal(path).takeLeftOver(), copy) << "a new run finds it";
    // The other journal object took the content, so taking has to remove it from storage and not
    // just from memory.
    EXPECT_FALSE(journal.takeLeftOver()) << "taken once";
    EXPECT_FALSE(QFileInfo::exists(path));

    journal.keep(copy);
    journal.clear();
    EXPECT_FALSE(journal.takeLeftOver());
}

TEST_F(PasteJournalTest, APasswordManagersCopyNeverReachesTheDisk)
{
    const PasteboardSnapshot secret = snapshotOf(
        {{QStringLiteral("text/plain"), "hunter2-secret"}, {QStringLiteral("x-kde-passwordManagerHint"), "secret"}});
    ASSERT_TRUE(PasteJournal::isSecret(secret));
    journal.keep(secret);
    EXPECT_FALSE(fileBytes(path).contains("hunter2-secret"));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Skips only after the disk checks above, which hold with or without a key store.
    if (!KernelKeyring::read(QStringLiteral("stovary:probe")).has_value()
        && !KernelKeyring::store(QStringLiteral("stovary:probe"), "x"))
        GTEST_SKIP() << "the kernel key store is not available here";
    KernelKeyring::remove(QStringLiteral("stovary:probe"));
    EXPECT_EQ(PasteJournal(path).takeLeftOver(), secret) << "kept in the kernel's key store";
    EXPECT_FALSE(journal.takeLeftOver());
}

// The program killed between its write and its restore: the next start puts
// the earlier clipboard back, unless someone copied since.
TEST_F(PasteJournalTest, APasteCutOffIsPutBackAtTheNextStart)
{
    const auto target = windows.open(QStringLiteral("Gedit"));
    pasteboard.copyText(QStringLiteral("earlier"));
    const PasteboardSnapshot before = PasteboardSnapshot::take(pasteboard);
    {
        PasteService killed{pasteServices()};
        killed.setJournal(&journal);
        auto item = insert(ClipboardItemType::text, QStringLiteral("chosen"));
        killed.pasteItem(*item, windows.windows.at(target).info, false, PasteService::itemPasteDelay);
        EXPECT_TRUE(QFileInfo::exists(path)) << "kept before the item was written";
        // The keystroke goes out at 100 ms, but no window asks for the item, so the restore is
        // still pending when the service is destroyed.
        clock.advance(150ms);
    }
    // What the X server does when the owner dies: the clipboard is empty.
    pasteboard.copy({});
    PasteService next{pasteServices()};
    next.setJournal(&journal);
    next.restoreCutOffPaste();
    EXPECT_EQ(PasteboardSnapshot::take(pasteboard), before);

    // Second case: the clipboard is not empty at the start, so the newer copy wins and the journal
    // entry is dropped.
    journal.keep(before);
    pasteboard.copyText(QStringLiteral("copied since"));
    next.restoreCutOffPaste();
    EXPECT_EQ(clipboardText(), QStringLiteral("copied since"));
    EXPECT_FALSE(journal.takeLeftOver());
}

TEST_F(PasteJournalTest, AFinishedPasteLeavesNothingBehind)
{
    const auto target = windows.open(QStringLiteral("Gedit"));
    // The target asks at the keystroke, so the restore comes at about 400 ms, within the second
    // advanced below.
    keys.onPost = [this](KeyEventPoster::Chord) { activeWindowAsks(); };
    pasteboard.copyText(QStringLiteral("earlier"));
    PasteService service{pasteServices()};
    service.setJournal(&journal);
    service.pasteItem(*insert(ClipboardItemType::text, QStringLiteral("chosen")), windows.windows.at(target).info, false,
        PasteService::itemPasteDelay);
    clock.advance(1s);
    EXPECT_EQ(clipboardText(), QStringLiteral("earlier"));
    EXPECT_FALSE(journal.takeLeftOver());
}

} // namespace
