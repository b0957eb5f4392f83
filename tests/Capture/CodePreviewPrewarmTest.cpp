// The code-preview prewarm: the excerpt of a code item and the walk over
// the history.
#include "CaptureStoreFixture.h"

#include <QCoreApplication>

namespace {

// An excerpt has at most 40 lines of at most 500 characters each, with leading spaces and tabs
// removed.
TEST(CodePreviewLines, ExcerptIsBoundedAndUnindented)
{
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(QStringLiteral("    \tline %1").arg(i));
    const QStringList lines = CodePreviewPrewarmer::previewLines(hundred.join(QLatin1Char('\n')));
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines.first(), QStringLiteral("line 0"));
    EXPECT_EQ(lines.last(), QStringLiteral("line 39"));

    EXPECT_EQ(
        CodePreviewPrewarmer::previewLines(QString(2000, QLatin1Char('x'))), QStringList{QString(500, QLatin1Char('x'))});
    // The carriage return and the line feed each end a line, so "\r\n" leaves an empty line
    // between "a" and "b". Empty lines are kept.
    EXPECT_EQ(CodePreviewPrewarmer::previewLines(QStringLiteral("a\r\n  b\n\nc")),
        (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString(), QStringLiteral("c")}));

    // Only the first 20,000 code units are split into lines.
    const QString longLine = QString(19990, QLatin1Char('y'));
    // The long line and its line break use 19,991 code units, which leaves nine for the second
    // line: "abcdefghi". The third line is never reached.
    const QStringList cut = CodePreviewPrewarmer::previewLines(longLine + QStringLiteral("\nabcdefghijklmnop\nrest"));
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[1], QStringLiteral("abcdefghi"));
}

// Gives the prewarmer a callback that only records its arguments, so the tests see which items
// would be prepared, in what order and with which excerpt, without any highlighting.
class PrewarmFixture : public StoreFixture {
protected:
    PrewarmFixture()
        : prewarmer(context(),
            [this](const QStringList& lines, const std::shared_ptr<ClipboardItem>& item,
                const std::optional<QString>& language, const QString& theme) {
                prepared.push_back({item->textContent().value_or(QString()), lines, language, theme});
            })
    {
    }

    struct Prepared {
        QString text;
        QStringList lines;
        std::optional<QString> language;
        QString theme;
    };

    // The age sets the item's place in the walk, which goes from newest to oldest. The item is
    // only inserted: the test has to save the context before it uses the identifier or starts a
    // walk.
    std::shared_ptr<ClipboardItem> codeItem(const QString& text, std::chrono::seconds age, bool isPrepared = false)
    {
        auto item = ClipboardItem::create(ClipboardItemType::code);
        item->setTextContent(text);
        item->setTimestamp(clock.now().addSecs(-age.count()));
        // A blob that can be decoded marks the item as already prepared.
        if (isPrepared)
            item->setHighlightedLinesData(HighlightBlobCodec::encode({{QStringLiteral("preview_0"), QByteArray("x")}}));
        context().insert(item);
        return item;
    }

    // Runs the preparations scheduled so far: each is a queued call.
    static void runScheduled() { QCoreApplication::processEvents(); }

    // Declared before the prewarmer, so it is built earlier and destroyed later than the callback
    // that writes to it.
    std::vector<Prepared> prepared;
    CodePreviewPrewarmer prewarmer;
};

TEST_F(PrewarmFixture, OneItemIsPreparedWithItsLanguageAndTheTheme)
{
    auto withLanguage = codeItem(QStringLiteral("  fn main() {}\n\tlet x = 1;"), 1s);
    withLanguage->setCodeLanguage(QStringLiteral("Rust"));
    auto withoutLanguage = codeItem(QStringLiteral("x"), 2s);
    auto withoutText = ClipboardItem::create(ClipboardItemType::code);
    context().insert(withoutText);
    ASSERT_TRUE(context().save());

    // Identifiers are dereferenced here, which needs the save above.
    prewarmer.prewarmCodePreview(*withLanguage->persistentIdentifier());
    prewarmer.prewarmCodePreview(*withoutLanguage->persistentIdentifier());
    prewarmer.prewarmCodePreview(*withoutText->persistentIdentifier());
    // Three calls but two preparations: the item without text is passed over.
    ASSERT_EQ(prepared.size(), 2u);
    EXPECT_EQ(prepared[0].lines, (QStringList{QStringLiteral("fn main() {}"), QStringLiteral("let x = 1;")}));
    // The stored "Rust" is handed on in lower case.
    EXPECT_EQ(prepared[0].language, QStringLiteral("rust"));
    EXPECT_EQ(prepared[0].theme, settings->codeTheme());
    EXPECT_FALSE(prepared[1].language);

    // A deleted item, or an identifier that names nothing: nothing prepared.
    const qint64 id = *withoutLanguage->persistentIdentifier();
    // The identifier was read before the removal, so it now names an item that no longer exists.
    // Scheduling it must end quietly when the queued call finds nothing.
    context().remove(withoutLanguage);
    ASSERT_TRUE(context().save());
    prewarmer.schedule(id);
    prewarmer.schedule(987654);
    runScheduled();
    EXPECT_EQ(prepared.size(), 2u);
}

// Ages run from 1 s for "code 0" to 300 s for "code 299", with a prepared item in front of them
// and a text item that is no code.
TEST_F(PrewarmFixture, TheWalkSkipsPreparedItemsAndStopsAfter201UnlessForced)
{
    for (int i = 0; i < 300; ++i)
        codeItem(QStringLiteral("code %1").arg(i), std::chrono::seconds(i + 1));
    codeItem(QStringLiteral("prepared newest"), 0s, true);
    auto text = ClipboardItem::create(ClipboardItemType::text);
    text->setTextContent(QStringLiteral("not code"));
    context().insert(text);
    ASSERT_TRUE(context().save());

    prewarmer.prewarmAllCodePreviews(false);
    runScheduled();
    // The newest item is skipped as prepared and does not use up the limit, so "code 0" to "code
    // 200" make 201.
    ASSERT_EQ(prepared.size(), 201u);
    EXPECT_EQ(prepared.front().text, QStringLiteral("code 0"));
    EXPECT_EQ(prepared.back().text, QStringLiteral("code 200"));

    prepared.clear();
    prewarmer.prewarmAllCodePreviews(true);
    runScheduled();
    // Forced, the walk has no such limit and takes prepared items too: 300 plus 1. The text item
    // stays out.
    EXPECT_EQ(prepared.size(), 301u);
    EXPECT_EQ(prepared.front().text, QStringLiteral("prepared newest"));
}

TEST_F(PrewarmFixture, AnUnforcedWalkOverPreparedItemsStartsNothing)
{
    for (int i = 0; i < 5; ++i)
        codeItem(QStringLiteral("ready %1").arg(i), std::chrono::seconds(i), true);
    // At 10 s this is the oldest item, so the walk has to pass all five prepared ones to reach it.
    // Its blob cannot be decoded, which counts as not prepared.
    auto unreadable = codeItem(QStringLiteral("unreadable blob"), 10s);
    unreadable->setHighlightedLinesData(QByteArray("not json"));
    ASSERT_TRUE(context().save());
    prewarmer.prewarmAllCodePreviews(false);
    runScheduled();
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].text, QStringLiteral("unreadable blob"));
}

} // namespace
