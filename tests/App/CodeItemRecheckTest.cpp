/*
 * Checks that a recheck turns stored code items made up entirely of links into text items and
 * saves when something changed. The link rule is passed in as a function, so an in-memory store
 * and a simple rule are enough.
 */
#include "App/CodeItemRecheck.h"
#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Links only, by a simple rule good enough for the fixture.
bool onlyLinks(const QString& text)
{
    const QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // all_of is true for an empty list, so without the first condition blank text would pass as
    // links.
    return !tokens.isEmpty() && std::all_of(tokens.begin(), tokens.end(), [](const QString& t) {
        return t.startsWith(QLatin1String("https://"));
    });
}

std::shared_ptr<ClipboardItem> codeItem(ModelContext& context, const std::optional<QString>& text)
{
    auto item = ClipboardItem::create(ClipboardItemType::code);
    // Every code field gets a value, so a cleared field can be told from a kept one.
    item->setTextContent(text);
    item->setCodeLanguage(QStringLiteral("python"));
    item->setCodeAsText(true);
    item->setGuesslangLanguage(QStringLiteral("Python"));
    item->setMagikaTopLabel(QStringLiteral("python"));
    item->setCodeConfidence(80);
    context.insert(item);
    return item;
}
} // namespace

class CodeItemRecheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = ObjectStore::openInMemory({&ClipboardItem::entityDescription()});
        ASSERT_TRUE(store);
    }
    std::shared_ptr<ObjectStore> store;
};

TEST_F(CodeItemRecheckTest, RefilesOnlyCodeItemsMadeOfLinksAndKeepsTheirOtherFields)
{
    ModelContext& context = store->mainContext();
    auto links = codeItem(context, QStringLiteral("https://a.example https://b.example"));
    auto mixed = codeItem(context, QStringLiteral("https://a.example word"));
    auto noText = codeItem(context, std::nullopt);
    ASSERT_TRUE(context.save());

    // Of three items one qualifies: "word" rules out the second, and the third has no text to
    // test.
    EXPECT_EQ(recheckCodeItems(context, onlyLinks), 1);
    EXPECT_FALSE(context.hasChanges()) << "the change is saved";
    EXPECT_EQ(links->itemType(), QStringLiteral("text"));
    EXPECT_EQ(links->codeLanguage(), std::nullopt);
    EXPECT_FALSE(links->codeAsText());
    EXPECT_EQ(links->guesslangLanguage(), std::nullopt);
    // The language and the code-as-text flag are reset, but this label and the confidence of 80
    // stay.
    EXPECT_EQ(links->magikaTopLabel(), QStringLiteral("python"));
    EXPECT_EQ(links->codeConfidence(), 80);
    EXPECT_EQ(mixed->itemType(), QStringLiteral("code"));
    EXPECT_EQ(noText->itemType(), QStringLiteral("code"));

    // A second context counts what reached the store, not objects the first one holds in memory.
    ModelContext fresh(store);
    FetchDescriptor text;
    text.predicate = Predicate::equal(ClipboardItem::Key::itemType, QStringLiteral("text"));
    EXPECT_EQ(fresh.count<ClipboardItem>(text), 1);
}

TEST_F(CodeItemRecheckTest, NothingToRefileMeansNoSave)
{
    ModelContext& context = store->mainContext();
    codeItem(context, QStringLiteral("print(1)"));
    ASSERT_TRUE(context.save());
    // Attached after the save above, which would otherwise be counted.
    QSignalSpy saves(&context, &ModelContext::didSave);
    EXPECT_EQ(recheckCodeItems(context, onlyLinks), 0);
    EXPECT_EQ(saves.count(), 0);
}
