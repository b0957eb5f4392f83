/*
 * Maps a clipboard history item onto its stored row: it builds the attribute table once, creates
 * items, and reads and writes their properties through the base class by attribute index. create
 * gives a new item its id, time and kind, while createForFetch gives a blank one and is what
 * entity.make calls. The typed accessors, mostly generated by two macros, go through value and
 * setValue, with optionalValue and setOptionalValue turning a missing value into an empty optional
 * and back. The indices come from Key, so Key, the attribute list and the accessor names have to
 * change together.
 */
#include "Model/ClipboardItem.h"

#include "Platform/Core/Clock.h"
#include "Platform/Store/ModelContext.h"

namespace {
using Key = ClipboardItem::Key;

// Without a defaultValue the attribute's default is an empty QVariant, which optionalValue reads
// as absent.
AttributeDescription attribute(const char* name, AttributeType type, QVariant defaultValue = {}, bool external = false)
{
    return AttributeDescription{QString::fromLatin1(name), type, std::move(defaultValue), external, -1};
}

EntityDescription makeEntity()
{
    using T = AttributeType;
    EntityDescription entity;
    entity.name = QStringLiteral("ClipboardItem");
    // The place in this list is the attribute's index, and nothing checks it against Key: isPinned
    // is the 35th entry and Key::isPinned is 34. An entry added, removed or moved here alone would
    // make the accessors after it use their neighbour's value. The Bytes attributes and
    // htmlContent are marked external. The three with a false default are the ones read through
    // boolValue.
    entity.attributes = {
        attribute("id", T::Uuid),
        attribute("timestamp", T::Date),
        attribute("itemType", T::Text),
        attribute("textContent", T::Text),
        attribute("extendedTextData", T::Bytes, {}, true),
        attribute("htmlContent", T::Text, {}, true),
        attribute("fileURLString", T::Text),
        attribute("fileBookmarkData", T::Bytes, {}, true),
        attribute("colorHex", T::Text),
        attribute("originalColorFormat", T::Text),
        attribute("mediaThumbnailData", T::Bytes, {}, true),
        attribute("mediaImageData", T::Bytes, {}, true),
        attribute("mediaSubtypeRaw", T::Text),
        attribute("mediaImageHash", T::Text),
        attribute("previewText", T::Text),
        attribute("fileThumbnailData", T::Bytes, {}, true),
        attribute("mediaPreviewData", T::Bytes, {}, true),
        attribute("filePreviewData", T::Bytes, {}, true),
        attribute("linkPreviewData", T::Bytes, {}, true),
        attribute("highlightedLinesData", T::Bytes, {}, true),
        attribute("highlightedLinesTheme", T::Text),
        attribute("highlightedLinesIsDark", T::Bool),
        attribute("codeAsText", T::Bool, false),
        attribute("codeLanguage", T::Text),
        attribute("codeConfidence", T::Integer),
        attribute("magikaTopLabel", T::Text),
        attribute("guesslangLanguage", T::Text),
        attribute("guesslangConfidence", T::Integer),
        attribute("isFromPasswordManager", T::Bool, false),
        attribute("linkTitle", T::Text),
        attribute("linkDescription", T::Text),
        attribute("linkThumbnailData", T::Bytes, {}, true),
        attribute("sourceAppBundleIdentifier", T::Text),
        attribute("sourceAppName", T::Text),
        attribute("isPinned", T::Bool, false),
        attribute("pinnedTimestamp", T::Date),
        attribute("pinnedLabel", T::Text),
        attribute("pinnedReference", T::Reference),
        attribute("referencingItems", T::Inverse),
        attribute("additionalFileURLStringsJoined", T::Text),
    };
    // Joins the two ends of one relationship by index, so it has to run after the list is filled:
    // referencingItems is answered from the pinnedReference of other items.
    entity.attributes[Key::referencingItems].inverseOf = Key::pinnedReference;
    entity.indexed = {Key::timestamp, Key::itemType};
    // Only stored here, not called: createForFetch needs entityDescription(), whose static is
    // still being built while makeEntity runs, and calling it now would re-enter that
    // initialisation.
    entity.make = [] { return ClipboardItem::createForFetch(); };
    return entity;
}
} // namespace

const EntityDescription& ClipboardItem::entityDescription()
{
    // Built on the first call and then shared by all items; C++ makes this initialisation happen
    // once even when several threads, each with its own context, arrive together.
    static const EntityDescription entity = makeEntity();
    return entity;
}

// The constructors are public because std::make_shared must reach them, but CreateKey is private,
// so outside code has to go through create or createForFetch. Its explicit constructor also stops
// a caller from passing plain braces instead.
ClipboardItem::ClipboardItem(CreateKey)
    : PersistentModel(entityDescription())
{
}

// Delegates first, so the base knows the entity before setValue is given any index.
ClipboardItem::ClipboardItem(CreateKey key, ClipboardItemType type)
    : ClipboardItem(key)
{
    setValue(Key::id, QUuid::createUuid());
    setValue(Key::timestamp, Clock::shared().now());
    setValue(Key::itemType, ClipboardItemTypes::rawValue(type));
}

std::shared_ptr<ClipboardItem> ClipboardItem::create(ClipboardItemType type)
{
    // Shared ownership is required, not a convenience: chainEnd and resolvedItem call
    // shared_from_this, which fails on an object that no shared_ptr owns.
    return std::make_shared<ClipboardItem>(CreateKey(), type);
}

std::shared_ptr<ClipboardItem> ClipboardItem::createForFetch()
{
    // Leaves id, timestamp and itemType unset, unlike create; until a row fills them, type() falls
    // back to text.
    return std::make_shared<ClipboardItem>(CreateKey());
}

template <typename T> std::optional<T> ClipboardItem::optionalValue(int key) const
{
    // A copy is taken once, so the test and the conversion see the same value. Both an invalid
    // variant and one that has a type but no value count as absent.
    const QVariant stored = value(key);
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    return stored.value<T>();
}

template <typename T> void ClipboardItem::setOptionalValue(int key, const std::optional<T>& newValue)
{
    // An empty optional is written as an invalid QVariant, the form optionalValue reads back as
    // absent. A present but empty text is written as a real value, so the two stay distinct.
    setValue(key, newValue ? QVariant::fromValue(*newValue) : QVariant());
}

bool ClipboardItem::boolValue(int key) const
{
    // Has no third state, so it suits the attributes declared with a false default.
    // highlightedLinesIsDark, which may be unknown, goes through optionalValue instead.
    return valueAs<bool>(key);
}

QUuid ClipboardItem::id() const
{
    return valueAs<QUuid>(Key::id);
}
QDateTime ClipboardItem::timestamp() const
{
    // Gives an invalid QDateTime when no time is stored, as on a blank item.
    return value(Key::timestamp).toDateTime();
}
void ClipboardItem::setTimestamp(const QDateTime& v)
{
    setValue(Key::timestamp, v);
}
QString ClipboardItem::itemType() const
{
    return valueAs<QString>(Key::itemType);
}
void ClipboardItem::setItemType(const QString& v)
{
    // Takes any text without a check; type() is where an unknown one is turned into a kind.
    setValue(Key::itemType, v);
}

// The getter's name doubles as the Key name, so a misspelt one does not compile. Type is not
// checked against the attribute list, so it must be kept in step by hand. The setters change the
// stored value only and leave the transient caches as they are; cached search text, for instance,
// stays until rebuildSearchableText.
#define STOVARY_OPTIONAL_PROPERTY(Type, getter, setter)                                                                     \
    std::optional<Type> ClipboardItem::getter() const                                                                       \
    {                                                                                                                       \
        return optionalValue<Type>(Key::getter);                                                                            \
    }                                                                                                                       \
    void ClipboardItem::setter(const std::optional<Type>& v)                                                                \
    {                                                                                                                       \
        setOptionalValue<Type>(Key::getter, v);                                                                             \
    }
#define STOVARY_BOOL_PROPERTY(getter, setter)                                                                               \
    bool ClipboardItem::getter() const                                                                                      \
    {                                                                                                                       \
        return boolValue(Key::getter);                                                                                      \
    }                                                                                                                       \
    void ClipboardItem::setter(bool v)                                                                                      \
    {                                                                                                                       \
        setValue(Key::getter, v);                                                                                           \
    }

// id, timestamp, itemType and the two ends of the relationship are written out by hand instead, as
// they are not plain optional or bool properties.
STOVARY_OPTIONAL_PROPERTY(QString, textContent, setTextContent)
STOVARY_OPTIONAL_PROPERTY(QByteArray, extendedTextData, setExtendedTextData)
STOVARY_OPTIONAL_PROPERTY(QString, htmlContent, setHtmlContent)
STOVARY_OPTIONAL_PROPERTY(QString, fileURLString, setFileURLString)
STOVARY_OPTIONAL_PROPERTY(QByteArray, fileBookmarkData, setFileBookmarkData)
STOVARY_OPTIONAL_PROPERTY(QString, colorHex, setColorHex)
STOVARY_OPTIONAL_PROPERTY(QString, originalColorFormat, setOriginalColorFormat)
STOVARY_OPTIONAL_PROPERTY(QByteArray, mediaThumbnailData, setMediaThumbnailData)
STOVARY_OPTIONAL_PROPERTY(QByteArray, mediaImageData, setMediaImageData)
STOVARY_OPTIONAL_PROPERTY(QString, mediaSubtypeRaw, setMediaSubtypeRaw)
STOVARY_OPTIONAL_PROPERTY(QString, mediaImageHash, setMediaImageHash)
STOVARY_OPTIONAL_PROPERTY(QString, previewText, setPreviewText)
STOVARY_OPTIONAL_PROPERTY(QByteArray, fileThumbnailData, setFileThumbnailData)
STOVARY_OPTIONAL_PROPERTY(QByteArray, mediaPreviewData, setMediaPreviewData)
STOVARY_OPTIONAL_PROPERTY(QByteArray, filePreviewData, setFilePreviewData)
STOVARY_OPTIONAL_PROPERTY(QByteArray, linkPreviewData, setLinkPreviewData)
STOVARY_OPTIONAL_PROPERTY(QByteArray, highlightedLinesData, setHighlightedLinesData)
STOVARY_OPTIONAL_PROPERTY(QString, highlightedLinesTheme, setHighlightedLinesTheme)
STOVARY_OPTIONAL_PROPERTY(bool, highlightedLinesIsDark, setHighlightedLinesIsDark)
STOVARY_BOOL_PROPERTY(codeAsText, setCodeAsText)
STOVARY_OPTIONAL_PROPERTY(QString, codeLanguage, setCodeLanguage)
STOVARY_OPTIONAL_PROPERTY(qint64, codeConfidence, setCodeConfidence)
STOVARY_OPTIONAL_PROPERTY(QString, magikaTopLabel, setMagikaTopLabel)
STOVARY_OPTIONAL_PROPERTY(QString, guesslangLanguage, setGuesslangLanguage)
STOVARY_OPTIONAL_PROPERTY(qint64, guesslangConfidence, setGuesslangConfidence)
STOVARY_BOOL_PROPERTY(isFromPasswordManager, setIsFromPasswordManager)
STOVARY_OPTIONAL_PROPERTY(QString, linkTitle, setLinkTitle)
STOVARY_OPTIONAL_PROPERTY(QString, linkDescription, setLinkDescription)
STOVARY_OPTIONAL_PROPERTY(QByteArray, linkThumbnailData, setLinkThumbnailData)
STOVARY_OPTIONAL_PROPERTY(QString, sourceAppBundleIdentifier, setSourceAppBundleIdentifier)
STOVARY_OPTIONAL_PROPERTY(QString, sourceAppName, setSourceAppName)
STOVARY_BOOL_PROPERTY(isPinned, setIsPinned)
STOVARY_OPTIONAL_PROPERTY(QDateTime, pinnedTimestamp, setPinnedTimestamp)
STOVARY_OPTIONAL_PROPERTY(QString, pinnedLabel, setPinnedLabel)
STOVARY_OPTIONAL_PROPERTY(QString, additionalFileURLStringsJoined, setAdditionalFileURLStringsJoined)

#undef STOVARY_OPTIONAL_PROPERTY
#undef STOVARY_BOOL_PROPERTY

std::shared_ptr<ClipboardItem> ClipboardItem::pinnedReference() const
{
    // The cast is unchecked and relies on the setter below, which accepts nothing but a
    // ClipboardItem. A null reference stays null.
    return std::static_pointer_cast<ClipboardItem>(reference(Key::pinnedReference));
}

void ClipboardItem::setPinnedReference(const std::shared_ptr<ClipboardItem>& v)
{
    setReference(Key::pinnedReference, v);
}

std::vector<std::shared_ptr<ClipboardItem>> ClipboardItem::referencingItems() const
{
    // A fresh list on each call, empty when nothing refers to this item. Changing it does not
    // change the relationship; that is done with setPinnedReference on the referring item.
    std::vector<std::shared_ptr<ClipboardItem>> result;
    for (auto& object : inverse(Key::referencingItems))
        result.push_back(std::static_pointer_cast<ClipboardItem>(object));
    return result;
}

ClipboardItemType ClipboardItem::type() const
{
    // The fallback affects the answer only: itemType() still returns the unknown text, and nothing
    // is rewritten.
    return ClipboardItemTypes::fromRawValue(itemType()).value_or(ClipboardItemType::text);
}

std::optional<MediaSubtype> ClipboardItem::mediaSubtype() const
{
    const auto raw = mediaSubtypeRaw();
    return raw ? MediaSubtypes::fromRawValue(*raw) : std::nullopt;
}

void ClipboardItem::seedSearchableText(const std::optional<QString>& text)
{
    // Only form C is applied here, so the text must already be lower-cased, as searchableText
    // returns the cache as it stands. For example, e followed by U+0301 becomes the single U+00E9.
    // Without a text, the typed empty optional marks the cache as computed with no value, so
    // searchableText returns an empty text and does not build one; a plain nullopt would mean not
    // computed.
    if (text)
        searchableTextCache_ = std::optional<QString>(text->normalized(QString::NormalizationForm_C));
    else
        searchableTextCache_ = std::optional<QString>();
}

void ClipboardItem::setExtendedTextFile(const QString& fileName)
{
    // Goes past setValue, since the caller has a file name and not the bytes. The attribute is one
    // of those marked external in makeEntity.
    adoptExternalFile(Key::extendedTextData, fileName);
}
