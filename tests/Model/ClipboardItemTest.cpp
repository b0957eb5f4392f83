/*
 * Checks how ClipboardItem keeps its fields in the store and how items relate to one another
 * there. A table of fields, each with a setter, a getter and a sample value, drives both the round
 * trip and the check that a new item starts out empty. Tests of stored state write through one
 * ModelContext, save, and read through another on the same store, so the values come from the
 * store and not from objects already in memory. The others cover raw values, object identity,
 * deletion of a pinned item and empty file lists.
 */
#include "StoreFixture.h"

#include "support/FakeClock.h"

#include <QDir>

#include <functional>

namespace {
// An absent optional becomes an invalid QVariant, which lets the table tell "not set" from a
// stored false, zero or empty value. For optionals this overload is chosen over the general one
// below because it is more specialised.
template <typename T> QVariant asVariant(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
template <typename T> QVariant asVariant(const T& value)
{
    return QVariant::fromValue(value);
}

// Type-erased access to one property, so fields of different types fit in one vector and are
// compared as QVariant.
struct Field {
    const char* name;
    std::function<void(ClipboardItem&)> set;
    std::function<QVariant(const ClipboardItem&)> get;
    QVariant expected;
};

// A macro is needed because the getter's name serves both as text and as a call. The value
// expression is expanded twice, once in the setter and once as the expected result, so it must
// give the same value each time. The lambdas capture nothing, so it cannot use local variables,
// and its commas must sit inside parentheses.
#define FIELD(getter, setter, value)                                                                                        \
    Field                                                                                                                   \
    {                                                                                                                       \
#getter, [](ClipboardItem & item) { item.setter(value); },                                                          \
            [](const ClipboardItem& item) { return asVariant(item.getter()); }, QVariant::fromValue(value)                  \
    }

// Each field that uses this gets its own fill character, so bytes that end up in the wrong field
// fail the comparison.
const QByteArray large(const char fill)
{
    return QByteArray(40000, fill);
}
// Must stay at namespace scope, as the capture-free lambdas made by FIELD could not use a local.
// The 123 milliseconds show that precision below a second survives storage.
const QDateTime pinDate = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9, 123), Qt::UTC);

std::vector<Field> everyField()
{
    // Ten fields hold 40000 bytes from large and htmlContent holds 30000 characters, which makes
    // the eleven files the round trip expects; adding or shrinking a large value changes that
    // number. Other samples probe edges: accents and both kinds of quote in textContent, a
    // negative guesslangConfidence, and false for highlightedLinesIsDark, which must not come back
    // as absent.
    return {
        FIELD(timestamp, setTimestamp, QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 789), Qt::UTC)),
        FIELD(itemType, setItemType, QStringLiteral("code")),
        FIELD(textContent, setTextContent, QStringLiteral("héllo \"world\" 'x'")),
        FIELD(extendedTextData, setExtendedTextData, large('e')),
        FIELD(htmlContent, setHtmlContent, QString(30000, QLatin1Char('h'))),
        FIELD(fileURLString, setFileURLString, QStringLiteral("file:///tmp/a%20b.txt")),
        FIELD(fileBookmarkData, setFileBookmarkData, large('b')),
        FIELD(colorHex, setColorHex, QStringLiteral("#FF8000")),
        FIELD(originalColorFormat, setOriginalColorFormat, QStringLiteral("cmyk")),
        FIELD(mediaThumbnailData, setMediaThumbnailData, large('t')),
        FIELD(mediaImageData, setMediaImageData, large('i')),
        FIELD(mediaSubtypeRaw, setMediaSubtypeRaw, QStringLiteral("image")),
        FIELD(mediaImageHash, setMediaImageHash, QStringLiteral("abc123")),
        FIELD(previewText, setPreviewText, QStringLiteral("preview")),
        FIELD(fileThumbnailData, setFileThumbnailData, large('f')),
        FIELD(mediaPreviewData, setMediaPreviewData, large('m')),
        FIELD(filePreviewData, setFilePreviewData, large('p')),
        FIELD(linkPreviewData, setLinkPreviewData, large('l')),
        FIELD(highlightedLinesData, setHighlightedLinesData, large('H')),
        FIELD(highlightedLinesTheme, setHighlightedLinesTheme, QStringLiteral("atom-one")),
        FIELD(highlightedLinesIsDark, setHighlightedLinesIsDark, false),
        FIELD(codeAsText, setCodeAsText, true),
        FIELD(codeLanguage, setCodeLanguage, QStringLiteral("swift")),
        FIELD(codeConfidence, setCodeConfidence, qint64(87)),
        FIELD(magikaTopLabel, setMagikaTopLabel, QStringLiteral("swift")),
        FIELD(guesslangLanguage, setGuesslangLanguage, QStringLiteral("Swift")),
        FIELD(guesslangConfidence, setGuesslangConfidence, qint64(-5)),
        FIELD(isFromPasswordManager, setIsFromPasswordManager, true),
        FIELD(linkTitle, setLinkTitle, QStringLiteral("Title")),
        FIELD(linkDescription, setLinkDescription, QStringLiteral("Description")),
        FIELD(linkThumbnailData, setLinkThumbnailData, large('L')),
        FIELD(sourceAppBundleIdentifier, setSourceAppBundleIdentifier, QStringLiteral("org.example.editor")),
        FIELD(sourceAppName, setSourceAppName, QStringLiteral("Editor")),
        FIELD(isPinned, setIsPinned, true),
        FIELD(pinnedTimestamp, setPinnedTimestamp, pinDate),
        FIELD(pinnedLabel, setPinnedLabel, QStringLiteral("label")),
        FIELD(additionalFileURLStringsJoined, setAdditionalFileURLStringsJoined, QStringLiteral("file:///a\nfile:///b")),
    };
}
#undef FIELD

class ClipboardItemTest : public StoreFixture { };
} // namespace

TEST_F(ClipboardItemTest, EveryPersistedFieldRoundTripsThroughTheStoreFile)
{
    auto item = insert(ClipboardItemType::text);
    // Kept apart because the id is not in the field table.
    const QUuid id = item->id();
    const auto fields = everyField();
    for (const Field& field : fields)
        field.set(*item);
    ASSERT_TRUE(context().save());

    // The eleven large fields went to files in the support folder.
    EXPECT_EQ(QDir(store->supportDirectory()).entryList(QDir::Files).size(), 11);

    // A second context on the same store has to load the item, so the comparison covers what was
    // saved.
    ModelContext other(store);
    const auto items = other.fetch<ClipboardItem>();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    // This is a reference into items, which must stay in scope for the rest of the test.
    const ClipboardItem& stored = *items->front();
    EXPECT_EQ(stored.id(), id);
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.get(stored), field.expected);
    }
}

TEST_F(ClipboardItemTest, ANewItemHasItsDefaults)
{
    // The fake clock has to exist before the item is created, or the new timestamp would not match
    // clock.now().
    FakeClock clock;
    auto item = ClipboardItem::create(ClipboardItemType::link);
    EXPECT_FALSE(item->id().isNull());
    EXPECT_EQ(item->timestamp(), clock.now());
    EXPECT_EQ(item->itemType(), QStringLiteral("link"));
    EXPECT_FALSE(item->codeAsText());
    EXPECT_FALSE(item->isFromPasswordManager());
    EXPECT_FALSE(item->isPinned());
    EXPECT_TRUE(item->referencingItems().empty());
    EXPECT_FALSE(item->pinnedReference());
    for (const Field& field : everyField()) {
        const std::string name = field.name;
        // These five always hold a value and were checked above. All other fields must be absent,
        // so a new field that has a default needs its name added here.
        if (name == "timestamp" || name == "itemType" || name == "codeAsText" || name == "isFromPasswordManager"
            || name == "isPinned")
            continue;
        SCOPED_TRACE(name);
        EXPECT_FALSE(field.get(*item).isValid());
    }
    EXPECT_NE(ClipboardItem::create(ClipboardItemType::link)->id(), item->id());
}

TEST_F(ClipboardItemTest, KindsReadExactRawValuesOnly)
{
    auto item = ClipboardItem::create(ClipboardItemType::text);
    for (ClipboardItemType type : ClipboardItemTypes::allCases) {
        // Writes the raw string of each kind and expects the same kind back.
        item->setItemType(ClipboardItemTypes::rawValue(type));
        EXPECT_EQ(item->type(), type);
    }
    // Matching is case-sensitive, and an unknown or empty raw value reads as text, so "Code" is
    // not code.
    for (const char* raw : {"Code", "LINK", "", "picture"}) {
        item->setItemType(QString::fromLatin1(raw));
        EXPECT_EQ(item->type(), ClipboardItemType::text) << raw;
    }
    // Unlike the item kind, the media subtype has no fallback: "Image", "gif" and an absent value
    // all give nullopt.
    const std::vector<std::pair<std::optional<QString>, std::optional<MediaSubtype>>> subtypes = {
        {QStringLiteral("image"), MediaSubtype::image}, {QStringLiteral("video"), MediaSubtype::video},
        {QStringLiteral("audio"), MediaSubtype::audio}, {QStringLiteral("Image"), std::nullopt},
        {QStringLiteral("gif"), std::nullopt}, {std::nullopt, std::nullopt}};
    for (const auto& [raw, expected] : subtypes) {
        item->setMediaSubtypeRaw(raw);
        EXPECT_EQ(item->mediaSubtype(), expected) << raw.value_or(QStringLiteral("<absent>")).toStdString();
    }
}

TEST_F(ClipboardItemTest, IdentityIsTheObjectNotTheContent)
{
    auto a = insert(ClipboardItemType::text, QStringLiteral("same"));
    auto b = insert(ClipboardItemType::text, QStringLiteral("same"));
    ASSERT_TRUE(context().save());
    // Comparing the handles compares objects, so equal type and text do not make two items equal.
    EXPECT_NE(a, b);
    EXPECT_NE(a->id(), b->id());
    const auto fetched = *context().fetch<ClipboardItem>();
    // Fetching in the same context returns the very objects already held, each once; a context
    // that made new ones would give 0 here.
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), a), 1);
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), b), 1);
}

TEST_F(ClipboardItemTest, DeletingAPinnedItemLeavesItsCopiesWithoutReference)
{
    auto pinned = insert(ClipboardItemType::text, QStringLiteral("pinned"));
    pinned->setIsPinned(true);
    auto first = insert(ClipboardItemType::text, QStringLiteral("copy 1"));
    auto second = insert(ClipboardItemType::text, QStringLiteral("copy 2"));
    first->setPinnedReference(pinned);
    second->setPinnedReference(pinned);
    ASSERT_TRUE(context().save());
    // Only the copies' side was set, yet the pinned item lists both of them.
    EXPECT_EQ(pinned->referencingItems().size(), 2u);

    {
        // The deletion runs in a context of its own, so it works from stored data and not from the
        // objects above. The block ends that context before the result is read.
        ModelContext other(store);
        FetchDescriptor descriptor;
        // Only the pinned item has this flag, so the fetch finds exactly the one to delete.
        descriptor.predicate = Predicate::equal(ClipboardItem::Key::isPinned, true);
        auto stored = *other.fetch<ClipboardItem>(descriptor);
        ASSERT_EQ(stored.size(), 1u);
        other.remove(stored.front());
        ASSERT_TRUE(other.save());
    }
    // A third context sees what the deletion left: both copies survive, and their references are
    // cleared rather than dangling.
    ModelContext fresh(store);
    const auto left = *fresh.fetch<ClipboardItem>();
    ASSERT_EQ(left.size(), 2u);
    for (const auto& item : left)
        EXPECT_FALSE(item->pinnedReference()) << item->textContent()->toStdString();
}

TEST_F(ClipboardItemTest, AnEmptyFileListReadsBackAsAnEmptyList)
{
    auto item = insert(ClipboardItemType::file);
    item->setAdditionalFileURLStrings(QStringList());
    ASSERT_TRUE(context().save());
    // The empty list is stored as a present, empty string. An absent optional would not compare
    // equal to QString().
    EXPECT_EQ(item->additionalFileURLStringsJoined(), QString());

    ModelContext other(store);
    // Copies the item's handle out of the temporary fetch result, so it stays valid on the next
    // lines.
    const auto stored = other.fetch<ClipboardItem>()->front();
    // The list must be present and have no entries. A default QString::split of an empty string
    // would give one empty entry, so this case has to be told apart when reading.
    ASSERT_TRUE(stored->additionalFileURLStrings());
    EXPECT_TRUE(stored->additionalFileURLStrings()->isEmpty());
}
