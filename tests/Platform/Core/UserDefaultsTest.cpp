/*
 * Checks a JSON settings file that is read when a UserDefaults object is made and written by each
 * call that changes it. Most checks open a second object on the same path, to see what reached the
 * file and not only what is in memory. A last-good copy beside the file stands in when the
 * settings are gone, and loadOutcome tells whether they were read, restored or lost. Tests that
 * provoke a settings warning hold an ExpectLog for it, as it would otherwise fail them.
 */
#include "Platform/Core/UserDefaults.h"
#include "support/TempDir.h"
#include "support/ExpectLog.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {
// Every write puts a new file in place of the old one, so a file that keeps
// its inode was not written.
ino_t inode(const QString& path)
{
    struct stat info { };
    // 0 stands for a file that cannot be found, so a file that appears or vanishes also shows as a
    // change.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}
} // namespace

TEST(UserDefaults, KeepsTypesApartAcrossARestart)
{
    TempDir dir;
    // The folder is not made here: the first write has to create it.
    const QString path = dir.file(QStringLiteral("sub/defaults.json"));
    {
        UserDefaults defaults(path);
        EXPECT_TRUE(defaults.setValue(QStringLiteral("flag"), true));
        EXPECT_TRUE(defaults.setValue(QStringLiteral("limit"), 200));
        EXPECT_TRUE(defaults.setValue(QStringLiteral("theme"), QStringLiteral("github")));
        EXPECT_TRUE(defaults.setValue(QStringLiteral("size"), QJsonArray{600.5, 400}));
    }
    UserDefaults reread(path);
    EXPECT_EQ(reread.boolValue(QStringLiteral("flag")), true);
    EXPECT_EQ(reread.integerValue(QStringLiteral("limit")), 200);
    EXPECT_EQ(reread.stringValue(QStringLiteral("theme")), QStringLiteral("github"));
    EXPECT_EQ(reread.arrayValue(QStringLiteral("size"))->at(0).toDouble(), 600.5);
    // A reader of the wrong type answers nothing, so callers fall back.
    EXPECT_FALSE(reread.boolValue(QStringLiteral("limit")).has_value());
    EXPECT_FALSE(reread.integerValue(QStringLiteral("theme")).has_value());
    EXPECT_FALSE(reread.stringValue(QStringLiteral("missing")).has_value());
    // The settings are private to the user, so neither the group nor others may read the file.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    EXPECT_TRUE(reread.remove(QStringLiteral("flag")));
    // Read by a new object while the old one still lives: the removal must be in the file at once,
    // not at destruction.
    EXPECT_FALSE(UserDefaults(path).contains(QStringLiteral("flag")));
}

TEST(UserDefaults, DamagedFileWithoutALastGoodCopyIsKeptAsideAndReadsEmpty)
{
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    TempDir dir;
    struct Case {
        const char* name;
        QByteArray content;
    };
    // An array or a bare number has no keys to read, so both are treated like text that does not
    // parse.
    const Case cases[] = {
        {"not json", "{ this is not json"},
        {"array at top level", "[1, 2, 3]"},
        {"bare number", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("defaults.json"));
        // The setValue at the end of the round before can leave a copy, and with one the outcome
        // would be restored instead of lost.
        QFile::remove(path + QStringLiteral(".last-good"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        UserDefaults defaults(path);
        EXPECT_FALSE(defaults.contains(QStringLiteral("anything")));
        EXPECT_EQ(defaults.loadOutcome(), UserDefaults::LoadOutcome::lost);
        // The damaged file is moved away, not copied: its path is free again and its bytes are
        // unchanged under the new name.
        EXPECT_FALSE(QFileInfo::exists(path));
        ASSERT_TRUE(defaults.damagedFileKeptAt().has_value());
        QFile aside(*defaults.damagedFileKeptAt());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), c.content);
        // Losing the old settings must not block new ones: a fresh file is written at the usual
        // path.
        EXPECT_TRUE(defaults.setValue(QStringLiteral("k"), 1));
        EXPECT_EQ(UserDefaults(path).integerValue(QStringLiteral("k")), 1);
    }
}

// A file that is gone or holds an empty object lost the settings too: the
// last-good copy stands in and is put back; with no settings anywhere the
// start is a first one, and nothing is reported.
TEST(UserDefaults, AMissingOrEmptiedFileTakesTheLastGoodCopy)
{
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    TempDir dir;
    const QString path = dir.file(QStringLiteral("defaults.json"));
    // Gives the file the content, or leaves it missing for nullopt; removing it first clears what
    // the last round left. The file is closed when the lambda returns, so the content is on disk
    // before UserDefaults reads it. A failed ASSERT_TRUE leaves only the lambda, not the test.
    const auto put = [](const QString& file, const std::optional<QByteArray>& content) {
        QFile::remove(file);
        QFile out(file);
        if (content) {
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(*content) == content->size());
        }
    };
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        std::optional<QByteArray> lastGood;
        UserDefaults::LoadOutcome outcome;
    };
    const QByteArray saved = "{\"historyLimit\": 120}";
    const Case cases[] = {
        {"missing", std::nullopt, saved, UserDefaults::LoadOutcome::restored},
        {"emptied", QByteArray("{}"), saved, UserDefaults::LoadOutcome::restored},
        {"emptied with spaces", QByteArray(" { }\n"), saved, UserDefaults::LoadOutcome::restored},
        {"no settings anywhere", std::nullopt, std::nullopt, UserDefaults::LoadOutcome::read},
        {"both emptied", QByteArray("{}"), QByteArray("{}"), UserDefaults::LoadOutcome::read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(path, c.file);
        put(path + QStringLiteral(".last-good"), c.lastGood);
        UserDefaults defaults(path);
        EXPECT_EQ(defaults.loadOutcome(), c.outcome);
        const bool restored = c.outcome == UserDefaults::LoadOutcome::restored;
        EXPECT_EQ(
            defaults.integerValue(QStringLiteral("historyLimit")), restored ? std::optional<qint64>(120) : std::nullopt);
        EXPECT_EQ(UserDefaults(path).integerValue(QStringLiteral("historyLimit")),
            restored ? std::optional<qint64>(120) : std::nullopt)
            << "put back in place";
        // A missing or empty file is not a damaged one, so there is nothing to keep aside.
        EXPECT_FALSE(defaults.damagedFileKeptAt().has_value());
    }
}

TEST(UserDefaults, FailedWriteKeepsTheValueForThisRun)
{
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    TempDir dir;
    QFile blocker(dir.file(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent "folder" is a plain file, so the defaults cannot be written.
    UserDefaults defaults(dir.file(QStringLiteral("file/defaults.json")));
    // False tells the caller that the value did not reach the file, although it can be read from
    // this object from now on.
    EXPECT_FALSE(defaults.setValue(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(defaults.stringValue(QStringLiteral("k")), QStringLiteral("v"));
}

// Storing what the file already holds leaves the file and its copy alone; a
// change, and a file changed behind its back, write again.
TEST(UserDefaults, WritesOnlyWhatChangesTheFile)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("defaults.json"));
    const QString copy = path + QStringLiteral(".last-good");
    // Each temporary object loads the file and adds one key, so the cases start from a file with
    // three settings.
    UserDefaults(path).setValue(QStringLiteral("version"), QStringLiteral("0.1.0 (1)"));
    UserDefaults(path).setValue(QStringLiteral("flag"), false);
    UserDefaults(path).setValue(QStringLiteral("limit"), 200);
    struct Case {
        const char* name;
        std::function<bool(UserDefaults&)> step;
        bool writes;
    };
    // The cases share one file and run in order, each from what the one before left: "other text"
    // stores 0.2.0 (2), which the last case stores again. Equality goes by JSON value: 200 and
    // 200.0 are the same number, but false and 0 differ in type and cause a write.
    const Case cases[] = {
        {"same text", [](UserDefaults& d) { return d.setValue(QStringLiteral("version"), QStringLiteral("0.1.0 (1)")); },
            false},
        {"same Bool", [](UserDefaults& d) { return d.setValue(QStringLiteral("flag"), false); }, false},
        {"same number", [](UserDefaults& d) { return d.setValue(QStringLiteral("limit"), 200.0); }, false},
        {"absent key removed", [](UserDefaults& d) { return d.remove(QStringLiteral("missing")); }, false},
        {"other text", [](UserDefaults& d) { return d.setValue(QStringLiteral("version"), QStringLiteral("0.2.0 (2)")); },
            true},
        {"other type", [](UserDefaults& d) { return d.setValue(QStringLiteral("flag"), 0); }, true},
        {"new key", [](UserDefaults& d) { return d.setValue(QStringLiteral("theme"), QStringLiteral("github")); }, true},
        {"present key removed", [](UserDefaults& d) { return d.remove(QStringLiteral("limit")); }, true},
        {"same text into a file removed meanwhile",
            [](UserDefaults& d) {
                // Removed after the object has loaded it, so memory still holds the same text.
                // Comparing with memory alone would skip the write and leave no file.
                QFile::remove(d.filePath());
                return d.setValue(QStringLiteral("version"), QStringLiteral("0.2.0 (2)"));
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults defaults(path);
        // Taken after loading and before the step, so that only a write made by the step itself
        // counts.
        const ino_t before = inode(path), copyBefore = inode(copy);
        EXPECT_TRUE(c.step(defaults));
        // A removed file's inode may be taken again at once: the copy tells.
        EXPECT_EQ(inode(copy) != copyBefore, c.writes);
        if (!c.writes) {
            EXPECT_EQ(inode(path), before);
        }
        EXPECT_EQ(UserDefaults(path).value(QStringLiteral("version")), defaults.value(QStringLiteral("version")));
    }
    EXPECT_EQ(UserDefaults(path).stringValue(QStringLiteral("version")), QStringLiteral("0.2.0 (2)"));
    // The last case removed the file and set only the version, so its write must bring back the
    // other settings held in memory too.
    EXPECT_EQ(UserDefaults(path).integerValue(QStringLiteral("flag")), 0);
    EXPECT_FALSE(UserDefaults(path).contains(QStringLiteral("limit")));
}

TEST(UserDefaults, TheSameValueIsWrittenAgainAfterAFailedWrite)
{
    ExpectLog expected(QStringLiteral("^\\[settings\\] "));
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("settings"));
    // A plain file where the folder should be makes the first write fail.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    UserDefaults defaults(folder + QStringLiteral("/defaults.json"));
    EXPECT_FALSE(defaults.setValue(QStringLiteral("k"), QStringLiteral("v")));
    // The folder can be made now: the value kept in memory reaches the file.
    ASSERT_TRUE(QFile::remove(folder));
    // The value equals the one in memory, yet it has to be written: a failed write must not count
    // as stored. The missing folder is made on the way.
    EXPECT_TRUE(defaults.setValue(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(UserDefaults(folder + QStringLiteral("/defaults.json")).stringValue(QStringLiteral("k")), QStringLiteral("v"));
}
