/*
 * Checks the values a ClipboardItem works out from its raw fields: what it reads through a pinned
 * reference, its full text, file URLs, titles, search text and colours. The tests make items in
 * two ways: insert puts one in the fixture's context, while ClipboardItem::create leaves it
 * outside any context, where image bytes and the Figma answer read differently. Some answers stay
 * with the object after the first read, so the order of setting, reading and inserting is part of
 * what is tested.
 */
#include "StoreFixture.h"

#include <QFile>

namespace {
class ClipboardItemDerivedTest : public StoreFixture { };
} // namespace

TEST_F(ClipboardItemDerivedTest, APinnedCopyReadsThePinnedItemOnlyWhileLive)
{
    // The pinned item and its copy get different values for each compared field, so every
    // expectation below shows which of the two objects was read.
    auto pinned = insert(ClipboardItemType::link, QStringLiteral("short"));
    pinned->setIsPinned(true);
    pinned->setLinkTitle(QStringLiteral("Pinned title"));
    pinned->setMediaImageData(QByteArray("pinned image"));
    pinned->setExtendedTextData(QByteArray("the whole pinned text"));
    pinned->setCodeConfidence(90);
    auto copy = insert(ClipboardItemType::link, QStringLiteral("own text"));
    copy->setLinkTitle(QStringLiteral("Own title"));
    copy->setMediaImageData(QByteArray("own image"));
    copy->setCodeConfidence(10);
    copy->setPinnedReference(pinned);
    ASSERT_TRUE(context().save());

    EXPECT_EQ(copy->resolvedItem(), pinned);
    EXPECT_EQ(copy->resolvedLinkTitle(), QStringLiteral("Pinned title"));
    EXPECT_EQ(copy->resolvedCodeConfidence(), 90);
    EXPECT_EQ(copy->resolvedMediaImageData(), QByteArray("pinned image"));
    // Extended text wins over textContent on the item that is resolved to, so neither "short" nor
    // the copy's "own text" appears.
    EXPECT_EQ(copy->fullText(), QStringLiteral("the whole pinned text"));

    // The shared handle keeps the object usable after removal. Once it is no longer live, its
    // getters stop following the reference and use its own fields.
    context().remove(copy);
    ASSERT_TRUE(context().save());
    ASSERT_FALSE(copy->isLive());
    EXPECT_EQ(copy->resolvedItem(), copy);
    EXPECT_EQ(copy->resolvedLinkTitle(), QStringLiteral("Own title"));
    EXPECT_EQ(copy->resolvedCodeConfidence(), 10);
    // Image bytes are the exception: "own image" was set, yet a removed item gives nothing, while
    // its title and confidence still read.
    EXPECT_FALSE(copy->resolvedMediaImageData());
    EXPECT_EQ(copy->fullText(), QStringLiteral("own text"));
}

TEST_F(ClipboardItemDerivedTest, AnItemOutsideAContextReadsItselfAndKeepsItsFigmaAnswer)
{
    auto item = ClipboardItem::create(ClipboardItemType::text);
    item->setTextContent(QStringLiteral("text"));
    item->setMediaImageData(QByteArray("bytes"));
    item->setHtmlContent(QStringLiteral("<div>figma</div>"));
    EXPECT_EQ(item->resolvedItem(), item);
    // The bytes were set above, but an item that was never inserted does not hand them out.
    EXPECT_FALSE(item->resolvedMediaImageData());
    EXPECT_EQ(item->fullText(), QStringLiteral("text"));
    // This read also fixes the answer at false, which the check after the insert relies on.
    EXPECT_FALSE(item->isFigmaElement());
    context().insert(item);
    EXPECT_FALSE(item->isFigmaElement()); // the first answer stays for this object
    // Here the item is in the context before isFigmaElement is first asked, so the same HTML now
    // gives true.
    auto fresh = insert(ClipboardItemType::text);
    fresh->setHtmlContent(QStringLiteral("<div>figma</div>"));
    EXPECT_TRUE(fresh->isFigmaElement());
}

TEST_F(ClipboardItemDerivedTest, ExtendedTextThatIsNotUtf8FallsBackToTextContent)
{
    auto item = insert(ClipboardItemType::text, QStringLiteral("shortened"));
    // The length is 2 invalid bytes plus the 7 characters of " broken". 0xFF and 0xFE never occur
    // in UTF-8, so decoding fails as a whole and the stored short text is used instead of
    // replacement characters.
    item->setExtendedTextData(QByteArray("\xff\xfe broken", 9));
    EXPECT_EQ(item->fullText(), QStringLiteral("shortened"));
}

TEST_F(ClipboardItemDerivedTest, FileURLFromTheStoredText)
{
    // Valid escapes are decoded for a local file, so my%20file.txt equals the path with a space,
    // and a folder keeps its trailing slash. %FF is not valid UTF-8 and stays escaped, whereas %zz
    // is no escape at all and gives no URL. A bare path becomes a URL without a scheme, not a file
    // URL.
    const std::vector<std::pair<std::optional<QString>, std::optional<QUrl>>> cases = {
        {QStringLiteral("file:///tmp/my%20file.txt"), QUrl::fromLocalFile(QStringLiteral("/tmp/my file.txt"))},
        {QStringLiteral("file:///tmp/folder/"), QUrl::fromLocalFile(QStringLiteral("/tmp/folder/"))},
        {QStringLiteral("file:///tmp/not-utf8-%FF"), QUrl(QStringLiteral("file:///tmp/not-utf8-%FF"))},
        {QStringLiteral("file:///tmp/bad%zzescape"), std::nullopt},
        {QStringLiteral("/tmp/plain"), QUrl(QStringLiteral("/tmp/plain"))},
        {QStringLiteral("https://example.org/a"), QUrl(QStringLiteral("https://example.org/a"))},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.value_or(QStringLiteral("<absent>")).toStdString());
        auto item = ClipboardItem::create(ClipboardItemType::file);
        item->setFileURLString(text);
        EXPECT_EQ(item->fileURL(), expected);
    }
    auto item = ClipboardItem::create(ClipboardItemType::file);
    item->setFileURLString(QStringLiteral("file:///tmp/space%20x"));
    // Checks the decoded path itself, which comparing two QUrl values does not show directly.
    EXPECT_EQ(item->fileURL()->toLocalFile(), QStringLiteral("/tmp/space x"));
}

TEST_F(ClipboardItemDerivedTest, AdditionalFilesAndTheBundleList)
{
    auto item = insert(ClipboardItemType::text);
    item->setFileURLString(QStringLiteral("file:///tmp/first"));
    item->setAdditionalFileURLStringsJoined(QStringLiteral("file:///tmp/second\nnot a url\nfile:///tmp/third"));
    // The raw list keeps each line as written, including the one that is no URL.
    EXPECT_EQ(item->additionalFileURLStrings(), (QStringList{"file:///tmp/second", "not a url", "file:///tmp/third"}));
    // The bundle starts with the item's own file, followed by the additional ones in order; "not a
    // url" is dropped.
    EXPECT_EQ(item->bundleFileURLs(),
        (QList<QUrl>{QUrl(QStringLiteral("file:///tmp/first")), QUrl(QStringLiteral("file:///tmp/second")),
            QUrl(QStringLiteral("file:///tmp/third"))}));
    // One own file plus three additional lines gives 4, one more than the bundle holds.
    EXPECT_EQ(item->itemCount(), 4); // the unparsable text still counts for a non-file item

    // The list setter and the joined string are two views of one value, and a single entry is
    // stored without a newline.
    item->setAdditionalFileURLStrings(QStringList{"file:///tmp/only"});
    EXPECT_EQ(item->additionalFileURLStringsJoined(), QStringLiteral("file:///tmp/only"));
    EXPECT_EQ(item->bundleFileURLs().size(), 2); // rebuilt after the write
    item->setAdditionalFileURLStrings(std::nullopt);
    EXPECT_FALSE(item->additionalFileURLStringsJoined());
    EXPECT_EQ(item->itemCount(), 1);

    // A copy reads the files of what it refers to.
    auto copy = insert(ClipboardItemType::file);
    // The copy has no file URL of its own, so an equal list can only come from the referenced
    // item.
    copy->setPinnedReference(item);
    EXPECT_EQ(copy->bundleFileURLs(), item->bundleFileURLs());
}

TEST_F(ClipboardItemDerivedTest, FileItemsCountTheFilesStillThere)
{
    const QString a = dir.file(QStringLiteral("a.txt"));
    const QString b = dir.file(QStringLiteral("b.txt"));
    for (const QString& path : {a, b}) {
        // Opening for writing creates an empty file, and the QFile destructor closes it at the end
        // of each pass.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto item = insert(ClipboardItemType::file);
    item->setFileURLString(QUrl::fromLocalFile(a).toString());
    item->setAdditionalFileURLStrings(QStringList{QUrl::fromLocalFile(b).toString()});
    // Both files exist, so the count is 2, and the list read next holds the files this count
    // found.
    EXPECT_EQ(item->itemCount(true), 2);
    EXPECT_EQ(item->cachedAvailableURLs()->size(), 2);
    QFile::remove(a);
    QFile::remove(b);
    // Asking again after the removal gives 0, so the count looks at the disk anew and, for a file
    // item, can drop below one. The cached list is then empty rather than absent.
    EXPECT_EQ(item->itemCount(true), 0);
    EXPECT_TRUE(item->cachedAvailableURLs()->isEmpty());
}

TEST_F(ClipboardItemDerivedTest, DisplayTitles)
{
    // An empty optional leaves that field absent on the item, and an absent expected value means
    // there is no title.
    struct Case {
        ClipboardItemType type;
        std::optional<QString> preview;
        std::optional<QString> text;
        std::optional<QString> file;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {ClipboardItemType::link, QStringLiteral("https://www.example.com/"), {}, {}, QStringLiteral("example.com")},
        {ClipboardItemType::link, QStringLiteral("http://www2.example.com/path/"), {}, {},
            QStringLiteral("example.com/path/")},
        {ClipboardItemType::link, QStringLiteral("https://wwwexample.com"), {}, {}, QStringLiteral("wwwexample.com")},
        {ClipboardItemType::link, QStringLiteral("  https://www-x.org/  "), {}, {}, QStringLiteral("www-x.org")},
        {ClipboardItemType::media, QStringLiteral("Screenshot"), {}, {}, QStringLiteral("Image")},
        {ClipboardItemType::media, QStringLiteral("Screenshot"), {}, QStringLiteral("file:///tmp/s.png"),
            QStringLiteral("Screenshot")},
        {ClipboardItemType::color, {}, QStringLiteral("  rgb(1, 2, 3)\n"), {}, QStringLiteral("rgb(1, 2, 3)")},
        {ClipboardItemType::text, {}, QStringLiteral("text"), {}, std::nullopt},
        {ClipboardItemType::text, QStringLiteral(" https://www.x.org/ "), {}, {}, QStringLiteral("https://www.x.org/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview.value_or(c.text.value_or(QString())).toStdString());
        auto item = ClipboardItem::create(c.type);
        item->setPreviewText(c.preview);
        item->setTextContent(c.text);
        item->setFileURLString(c.file);
        EXPECT_EQ(item->displayTitle(), c.expected);
    }
    // Without preview or text, a colour falls back to its hex value.
    auto color = ClipboardItem::create(ClipboardItemType::color);
    color->setColorHex(QStringLiteral("#FF0000"));
    EXPECT_EQ(color->displayTitle(), QStringLiteral("#FF0000"));
}

TEST_F(ClipboardItemDerivedTest, StripWWWPrefix)
{
    const std::vector<std::pair<QString, QString>> cases = {{"www.host.org", "host.org"}, {"www12.host", "host"},
        {"wwwhost", "wwwhost"}, {"www", "www"}, {"www-1.host", "www-1.host"}, {"www12host", "www12host"},
        {"WWW.host", "WWW.host"}, {"host", "host"}};
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(stripWWWPrefix(input), expected) << input.toStdString();
}

TEST_F(ClipboardItemDerivedTest, SearchableText)
{
    // Label and text are joined by one space and lower-cased.
    auto pinned = insert(ClipboardItemType::text, QStringLiteral("Some Text"));
    pinned->setPinnedLabel(QStringLiteral("My Label"));
    EXPECT_EQ(pinned->searchableText(), QStringLiteral("my label some text"));
    pinned->setTextContent(QStringLiteral("changed")); // the computed text stays for this object
    EXPECT_EQ(pinned->searchableText(), QStringLiteral("my label some text"));

    QStringList paths;
    // File items count files that exist, so real files stand behind the expected "3 items".
    for (const char* name : {"1", "2", "3"}) {
        QFile file(dir.file(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        paths << QUrl::fromLocalFile(file.fileName()).toString();
    }
    auto files = insert(ClipboardItemType::file);
    files->setPreviewText(QStringLiteral("Report.PDF"));
    files->setFileURLString(paths[0]);
    // paths[0] is the item's own file and mid(1) the other two, which makes 1 + 2 = 3.
    files->setAdditionalFileURLStrings(paths.mid(1));
    EXPECT_EQ(files->searchableText(), QStringLiteral("report.pdf 3 items"));

    // HTML that never mentions Figma still yields "figma element", and the item's own text is left
    // out.
    auto figma = insert(ClipboardItemType::text, QStringLiteral("ignored"));
    figma->setHtmlContent(QStringLiteral("<b>x</b>"));
    figma->setPinnedLabel(QStringLiteral("Logo"));
    EXPECT_EQ(figma->searchableText(), QStringLiteral("logo figma element"));

    auto emptyLabel = insert(ClipboardItemType::text, QStringLiteral("Body"));
    // A label that is present but empty still brings its separator, hence the leading space in "
    // body".
    emptyLabel->setPinnedLabel(QString(""));
    EXPECT_EQ(emptyLabel->searchableText(), QStringLiteral(" body"));

    auto seeded = insert(ClipboardItemType::text, QStringLiteral("Body"));
    // Seeding before the first read replaces the computation: a seed of nullopt reads as an empty
    // string, not as "body".
    seeded->seedSearchableText(std::nullopt);
    EXPECT_EQ(seeded->searchableText(), QString());
}

TEST_F(ClipboardItemDerivedTest, SingleCharacters)
{
    // Surrounding whitespace is ignored and a character is what a reader sees, so the emoji counts
    // as one although it takes 5 UTF-16 units. The untrimmed length has a limit too: 24 + 1 + 24 =
    // 49 passes, but 24 + 1 + 25 = 50 does not.
    const std::vector<std::pair<std::optional<QString>, bool>> cases = {
        {QStringLiteral("a"), true},
        {QStringLiteral(" \n a \t\n"), true},
        {QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"), true}, // woman technologist (ZWJ sequence)
        {QStringLiteral("ab"), false},
        {QString(), false},
        {QStringLiteral("   "), false},
        {QString(24, QLatin1Char(' ')) + QStringLiteral("a") + QString(25, QLatin1Char(' ')), false},
        {QString(24, QLatin1Char(' ')) + QStringLiteral("a") + QString(24, QLatin1Char(' ')), true},
        {std::nullopt, false},
    };
    for (const auto& [text, expected] : cases) {
        auto item = ClipboardItem::create(ClipboardItemType::text);
        item->setTextContent(text);
        EXPECT_EQ(item->isSingleCharacter(), expected) << text.value_or(QStringLiteral("<absent>")).toStdString();
    }
}

TEST_F(ClipboardItemDerivedTest, ColoursFollowTheReference)
{
    auto pinned = insert(ClipboardItemType::color);
    pinned->setColorHex(QStringLiteral("#FF0000"));
    auto copy = insert(ClipboardItemType::color);
    copy->setColorHex(QStringLiteral("#00FF00"));
    copy->setPinnedReference(pinned);
    EXPECT_EQ(copy->sourceColor(), QColor::fromRgbF(1, 0, 0));
    EXPECT_EQ(copy->resolvedColor(), QColor::fromRgbF(1, 0, 0));
    // Removal alone, with no save after it, already sends the copy back to its own green.
    context().remove(copy);
    EXPECT_EQ(copy->resolvedColor(), QColor::fromRgbF(0, 1, 0));
    auto unreadable = ClipboardItem::create(ClipboardItemType::color);
    // G is not a hex digit, so there is no colour at all rather than a partly read one.
    unreadable->setColorHex(QStringLiteral("#GG0000"));
    EXPECT_FALSE(unreadable->sourceColor());
}

TEST_F(ClipboardItemDerivedTest, AReferenceLoopInDamagedDataEndsInsteadOfRecursingForever)
{
    auto a = insert(ClipboardItemType::file);
    auto b = insert(ClipboardItemType::file);
    a->setFileURLString(QStringLiteral("file:///tmp/a"));
    b->setFileURLString(QStringLiteral("file:///tmp/b"));
    // Each item now refers to the other, so following references until none is left would never
    // finish.
    a->setPinnedReference(b);
    b->setPinnedReference(a);
    // Only the presence of a result is checked; which of the two items supplies it is left open.
    // Neither has a colour, so that answer must be empty.
    EXPECT_TRUE(a->fileURL());
    EXPECT_FALSE(a->bundleFileURLs().isEmpty());
    EXPECT_FALSE(a->sourceColor());
}
