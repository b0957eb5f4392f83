/*
 * Checks the key that stands for a clipboard entry of several files: the sorted list of its paths
 * that are still available. Real files in a temporary directory are turned into entries, then
 * sortedAvailableFilePaths is asked for the key and reports through its second argument whether
 * the files differ from the last read. The same call keeps the entry's searchable text in step
 * with the number of files.
 */
#include "Panel/State/Items/MultiFileEntryKey.h"

#include "Model/ClipboardItem.h"
#include "Model/FileAvailabilityService.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class MultiFileEntryKeyTest : public ::testing::Test {
protected:
    TempDir dir;

    // The files must really exist, as the key leaves out paths that are not available. Opening for
    // writing creates an empty file, closed when the QFile goes out of scope.
    QString touch(const QString& name)
    {
        const QString path = dir.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // The first path becomes the entry's main URL and the others its additional ones, so paths
    // must not be empty. A single path leaves the additional list unset rather than empty.
    static std::shared_ptr<ClipboardItem> fileEntry(const QStringList& paths)
    {
        auto item = ClipboardItem::create(ClipboardItemType::file);
        item->setFileURLString(QUrl::fromLocalFile(paths.front()).toString());
        QStringList additional;
        for (const QString& path : paths.mid(1))
            additional << QUrl::fromLocalFile(path).toString();
        item->setAdditionalFileURLStrings(additional.isEmpty() ? std::nullopt : std::optional(additional));
        return item;
    }
};

TEST_F(MultiFileEntryKeyTest, OnlyFileEntriesOfSeveralFilesHaveAKey)
{
    const QString a = touch(QStringLiteral("a"));
    auto single = fileEntry({a});
    auto text = ClipboardItem::create(ClipboardItemType::text);
    text->setTextContent(QStringLiteral("x"));
    // It carries a second URL but is of type media: the number of files alone does not make a
    // multi-file entry.
    auto media = ClipboardItem::create(ClipboardItemType::media);
    media->setFileURLString(QUrl::fromLocalFile(a).toString());
    media->setAdditionalFileURLStrings(QStringList{QUrl::fromLocalFile(a).toString()});
    for (const auto& item : {single, text, media}) {
        EXPECT_FALSE(isMultiFileItem(*item));
        // The flag is tried with both start values, since a function that wrote either one would
        // pass a single check.
        bool changed = true;
        EXPECT_FALSE(sortedAvailableFilePaths(*item, changed));
        EXPECT_TRUE(changed); // untouched
        changed = false;
        sortedAvailableFilePaths(*item, changed);
        EXPECT_FALSE(changed);
    }
}

TEST_F(MultiFileEntryKeyTest, TheSameFilesInAnyOrderGiveTheSameKey)
{
    const QString a = touch(QStringLiteral("a")), b = touch(QStringLiteral("b")), c = touch(QStringLiteral("c"));
    auto first = fileEntry({c, a, b});
    auto second = fileEntry({b, c, a});
    bool changed = false;
    const auto key = sortedAvailableFilePaths(*first, changed);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, (QStringList{a, b, c}));
    EXPECT_EQ(sortedAvailableFilePaths(*second, changed), key);
    // Read for the first time: the search text names the count, no change is flagged.
    EXPECT_FALSE(changed);
    EXPECT_TRUE(first->searchableText().contains(QStringLiteral("3 items")));
}

TEST_F(MultiFileEntryKeyTest, AFileThatWentAwayLeavesTheKeyAndRebuildsTheSearchText)
{
    const QString a = touch(QStringLiteral("a")), b = touch(QStringLiteral("b")), c = touch(QStringLiteral("c"));
    auto item = fileEntry({a, b, c});
    bool changed = false;
    ASSERT_TRUE(sortedAvailableFilePaths(*item, changed));
    EXPECT_TRUE(item->searchableText().contains(QStringLiteral("3 items")));

    // Unchanged files: nothing flagged.
    EXPECT_EQ(sortedAvailableFilePaths(*item, changed), (QStringList{a, b, c}));
    EXPECT_FALSE(changed);

    ASSERT_TRUE(QFile::remove(b));
    // The availability service learns of it (its file watch would tell it too).
    EXPECT_FALSE(FileAvailabilityService::shared().isPathAvailable(b, true));
    // changed is still false from the reads before, so the true below comes from this call alone.
    EXPECT_EQ(sortedAvailableFilePaths(*item, changed), (QStringList{a, c}));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(item->searchableText().contains(QStringLiteral("2 items")));
    EXPECT_FALSE(item->searchableText().contains(QStringLiteral("3 items")));
}

} // namespace
