// The derived readers of ClipboardItem: pinned copies, files, counts,
// colours, titles and the search text.
#include "Model/ClipboardItem.h"

#include "Model/ColorHex.h"
#include "Model/FileAvailabilityService.h"
#include "Platform/Desktop/FileBookmark.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace {
// A reference chain longer than this can only be a loop in damaged data.
constexpr int maxChainLength = 64;

// Strict mode refuses what the tolerant mode would repair, such as a raw space or a broken percent
// escape, so callers get nothing rather than an altered URL. A scheme is not required: a plain
// relative text passes.
std::optional<QUrl> parseURLString(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Removes percent-encoding; fails on an invalid escape or bytes that are not UTF-8.
std::optional<QString> removingPercentEncoding(const QString& text)
{
    // Works on bytes because one escape stands for one byte, and a character may need several:
    // %C3%A9 gives the two bytes of é.
    const QByteArray bytes = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '%') {
            decoded.append(bytes[i]);
            continue;
        }
        // Two more bytes must follow the percent sign: in a text of just %4, i + 2 is 2 and equals
        // the size, so it fails. The casts keep bytes above 127 from reaching isxdigit as negative
        // numbers, which is undefined.
        if (i + 2 >= bytes.size() || !isxdigit(static_cast<unsigned char>(bytes[i + 1]))
            || !isxdigit(static_cast<unsigned char>(bytes[i + 2])))
            return std::nullopt;
        decoded.append(static_cast<char>(bytes.mid(i + 1, 2).toInt(nullptr, 16)));
        // With the loop's own step this passes all three bytes of the escape.
        i += 2;
    }
    // Stateless makes a sequence cut off at the end an error instead of a remainder kept for a
    // next call. The result must be a QString and not auto: decoding happens in that conversion,
    // and hasError is meaningful only after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = decoder(decoded);
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

// Counts characters as a reader sees them, not UTF-16 units. toNextBoundary gives each later
// boundary and then -1: e followed by U+0301 gives 2, then -1, so the count is 1. An empty text
// counts 0.
int graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
} // namespace

std::shared_ptr<const ClipboardItem> ClipboardItem::chainEnd() const
{
    // Follows the references to the end: for A to B to C it returns C. Unlike resolvedItem, it
    // does not ask isLive. In a loop it stops after maxChainLength steps on some item of the loop
    // instead of hanging.
    std::shared_ptr<const ClipboardItem> item = std::static_pointer_cast<const ClipboardItem>(shared_from_this());
    for (int step = 0; step < maxChainLength; ++step) {
        std::shared_ptr<ClipboardItem> reference = item->pinnedReference();
        if (!reference)
            break;
        item = reference;
    }
    return item;
}

std::shared_ptr<ClipboardItem> ClipboardItem::resolvedItem()
{
    // Goes one step only, and only while this item is live; otherwise the item answers for itself.
    if (isLive())
        if (auto reference = pinnedReference())
            return reference;
    return std::static_pointer_cast<ClipboardItem>(shared_from_this());
}

std::shared_ptr<const ClipboardItem> ClipboardItem::resolvedItem() const
{
    // Casting const away is acceptable because the other overload changes nothing, and the result
    // is const again.
    return const_cast<ClipboardItem*>(this)->resolvedItem();
}

// When the item is not live, this kind of reader falls back to the item's own field.
#define STOVARY_RESOLVED_READER(Type, name, field)                                                                          \
    Type ClipboardItem::name() const                                                                                        \
    {                                                                                                                       \
        return resolvedItem()->field();                                                                                     \
    }
// When the item is not live, this kind gives nothing at all, not even the item's own bytes. The
// fields read this way are those marked external in makeEntity.
#define STOVARY_RESOLVED_BYTES(name, field)                                                                                 \
    std::optional<QByteArray> ClipboardItem::name() const                                                                   \
    {                                                                                                                       \
        return isLive() ? resolvedItem()->field() : std::nullopt;                                                           \
    }

// A copy takes the pinned item's answer even when that is absent; there is no fallback to the
// copy's own field.
STOVARY_RESOLVED_READER(std::optional<QString>, resolvedColorHex, colorHex)
STOVARY_RESOLVED_READER(std::optional<QString>, resolvedFileURLString, fileURLString)
STOVARY_RESOLVED_READER(std::optional<QString>, resolvedLinkTitle, linkTitle)
STOVARY_RESOLVED_READER(std::optional<QString>, resolvedLinkDescription, linkDescription)
STOVARY_RESOLVED_READER(std::optional<QString>, resolvedCodeLanguage, codeLanguage)
STOVARY_RESOLVED_READER(std::optional<QString>, resolvedMagikaTopLabel, magikaTopLabel)
STOVARY_RESOLVED_READER(std::optional<qint64>, resolvedCodeConfidence, codeConfidence)
STOVARY_RESOLVED_READER(std::optional<qint64>, resolvedGuesslangConfidence, guesslangConfidence)
STOVARY_RESOLVED_READER(bool, resolvedCodeAsText, codeAsText)
STOVARY_RESOLVED_BYTES(resolvedMediaImageData, mediaImageData)
STOVARY_RESOLVED_BYTES(resolvedMediaThumbnailData, mediaThumbnailData)
STOVARY_RESOLVED_BYTES(resolvedFileThumbnailData, fileThumbnailData)
STOVARY_RESOLVED_BYTES(resolvedMediaPreviewData, mediaPreviewData)
STOVARY_RESOLVED_BYTES(resolvedFilePreviewData, filePreviewData)
STOVARY_RESOLVED_BYTES(resolvedLinkPreviewData, linkPreviewData)
STOVARY_RESOLVED_BYTES(resolvedLinkThumbnailData, linkThumbnailData)

#undef STOVARY_RESOLVED_READER
#undef STOVARY_RESOLVED_BYTES

std::optional<QString> ClipboardItem::resolvedHTMLContent() const
{
    // htmlContent is external too, so it follows the rule of the bytes readers.
    return isLive() ? resolvedItem()->htmlContent() : std::nullopt;
}

std::optional<QString> ClipboardItem::fullText() const
{
    // The long text follows the live rule of the bytes readers, while the textContent fallback
    // below can still be read from an item that is not live.
    const std::optional<QByteArray> extended = isLive() ? resolvedItem()->extendedTextData() : std::nullopt;
    // Present but empty bytes decode without an error and give an empty text. Bytes that are not
    // UTF-8 fall through to textContent, which may be just the start of a long text.
    if (extended) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(*extended);
        if (!decoder.hasError())
            return text;
    }
    return resolvedItem()->textContent();
}

std::optional<QUrl> ClipboardItem::fileURL() const
{
    // end must stay in scope: it owns the item that the reference below points to.
    const auto end = chainEnd();
    const ClipboardItem& item = *end;
    const std::optional<QString> text = item.fileURLString();
    if (!text)
        return std::nullopt;
    static const QString scheme = QStringLiteral("file://");
    if (text->startsWith(scheme)) {
        if (const auto path = removingPercentEncoding(text->mid(scheme.size())))
            return QUrl::fromLocalFile(*path);
    }
    return parseURLString(*text);
}

std::optional<QStringList> ClipboardItem::additionalFileURLStrings() const
{
    const auto end = chainEnd();
    const ClipboardItem& item = *end;
    // The cache sits on the item at the end of the chain, so its copies share one. Only a cached
    // list is returned here; a cached absence is looked up again in the joined text.
    if (item.additionalFileURLStringsCache_ && *item.additionalFileURLStringsCache_)
        return *item.additionalFileURLStringsCache_;
    const std::optional<QString> joined = item.additionalFileURLStringsJoined();
    if (!joined) {
        item.additionalFileURLStringsCache_ = std::optional<QStringList>();
        return std::nullopt;
    }
    // An empty joined text is an empty list, not a list of one empty text.
    QStringList list = joined->isEmpty() ? QStringList() : joined->split(QLatin1Char('\n'));
    item.additionalFileURLStringsCache_ = std::optional<QStringList>(list);
    return list;
}

void ClipboardItem::setAdditionalFileURLStrings(const std::optional<QStringList>& value)
{
    // Both caches are brought in line with the new value, as the plain setter leaves them alone.
    // On a copy this does not change what additionalFileURLStrings returns, since that reads the
    // end of the chain.
    additionalFileURLStringsCache_ = value;
    bundleFileURLsCache_.reset();
    // The list is stored as lines, a and b becoming a, a line break, b. An entry must not hold a
    // line break itself, or it would read back as two.
    setAdditionalFileURLStringsJoined(value ? std::optional<QString>(value->join(QLatin1Char('\n'))) : std::nullopt);
}

QList<QUrl> ClipboardItem::bundleFileURLs() const
{
    const auto end = chainEnd();
    const ClipboardItem& item = *end;
    if (item.bundleFileURLsCache_)
        return *item.bundleFileURLsCache_;
    // The main file comes first, then the additional ones in their stored order. Texts that do not
    // parse are skipped, so the list can be shorter than itemCount suggests.
    QList<QUrl> urls;
    if (const auto first = item.fileURL())
        urls << *first;
    // value_or returns a list of its own that lives as long as the loop; looping over the
    // dereferenced temporary optional would leave a dangling reference.
    for (const QString& text : item.additionalFileURLStrings().value_or(QStringList()))
        if (const auto url = parseURLString(text))
            urls << *url;
    item.bundleFileURLsCache_ = urls;
    return urls;
}

std::optional<ClipboardItem::BookmarkedURL> ClipboardItem::bookmarkedFileURL() const
{
    const std::shared_ptr<ClipboardItem> reference = pinnedReference();
    // Takes one step and does not ask isLive. The bookmark is tried first, and the stored URL is
    // used when there is none or it does not resolve.
    const ClipboardItem& target = reference ? *reference : *this;
    if (const auto bookmark = target.fileBookmarkData())
        if (const auto url = FileBookmark::resolve(*bookmark))
            return BookmarkedURL{*url, false};
    if (const auto url = target.fileURL())
        return BookmarkedURL{*url, false};
    return std::nullopt;
}

int ClipboardItem::itemCount(bool refresh)
{
    // The kind is this item's own, not the referenced one's.
    const ClipboardItemType kind = type();
    if (kind == ClipboardItemType::file || kind == ClipboardItemType::media) {
        // Each call replaces the cached list, with or without refresh, so the count and
        // cachedAvailableURLs agree.
        cachedAvailableURLs_ = FileAvailabilityService::shared().availableFileURLs(*this, refresh);
        return static_cast<int>(cachedAvailableURLs_->size());
    }
    const auto additional = additionalFileURLStrings();
    // Counts stored entries without looking at the disk: two additional URLs give 3.
    return 1 + (additional ? static_cast<int>(additional->size()) : 0);
}

std::optional<QColor> ClipboardItem::sourceColor() const
{
    const auto hex = chainEnd()->colorHex();
    return hex ? ColorHex::colorFromHex(*hex) : std::nullopt;
}

std::optional<QColor> ClipboardItem::resolvedColor() const
{
    // A live item takes the colour from its reference, or from the end of that item's chain; one
    // that is not live uses only its own colorHex.
    if (isLive())
        return resolvedItem()->sourceColor();
    const auto hex = colorHex();
    return hex ? ColorHex::colorFromHex(*hex) : std::nullopt;
}

bool ClipboardItem::isFigmaElement() const
{
    // The first answer is kept for the object's lifetime, so the HTML has to be in place before
    // displayTitle or searchableText is first called.
    if (!isFigmaElementCache_) {
        const auto html = resolvedHTMLContent();
        isFigmaElementCache_ = html && !html->isEmpty();
    }
    return *isFigmaElementCache_;
}

QString stripWWWPrefix(const QString& host)
{
    if (!host.startsWith(QStringLiteral("www")))
        return host;
    const QString rest = host.mid(3);
    if (rest.startsWith(QLatin1Char('.')))
        return rest.mid(1);
    // The empty test must come first, as front() may not be called on an empty text.
    if (rest.isEmpty() || !rest.front().isNumber())
        return host;
    qsizetype i = 0;
    while (i < rest.size() && rest[i].isNumber())
        ++i;
    if (i < rest.size() && rest[i] == QLatin1Char('.'))
        return rest.mid(i + 1);
    return host;
}

std::optional<QString> ClipboardItem::displayTitle() const
{
    // Comes before the kind is looked at, so an item of any kind with HTML gets this title.
    if (isFigmaElement())
        return QStringLiteral("Figma Element");
    if (type() == ClipboardItemType::color) {
        const auto text = textContent() ? textContent() : colorHex();
        return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
    }
    const auto preview = previewText();
    if (!preview)
        return std::nullopt;
    // A media item with this preview text keeps it only when it has a file URL.
    if (*preview == QStringLiteral("Screenshot") && type() == ClipboardItemType::media && !fileURL())
        return QStringLiteral("Image");
    QString title = preview->trimmed();
    if (type() != ClipboardItemType::link)
        return title;
    // 8 and 7 are the lengths of the two prefixes. The scheme must go first, because
    // stripWWWPrefix looks only at the start of the text.
    if (title.startsWith(QStringLiteral("https://")))
        title = title.mid(8);
    else if (title.startsWith(QStringLiteral("http://")))
        title = title.mid(7);
    title = stripWWWPrefix(title);
    // Drops a final slash only when it is the sole one: abc/ becomes abc, but abc/x/ keeps its
    // slash, as it belongs to a path.
    if (title.endsWith(QLatin1Char('/')) && !title.chopped(1).contains(QLatin1Char('/')))
        title.chop(1);
    return title;
}

const QString& ClipboardItem::searchableText()
{
    // Something lasting to refer to when the cache is marked as computed without a value, since
    // the method returns a reference.
    static const QString none;
    if (searchableTextCache_)
        return *searchableTextCache_ ? **searchableTextCache_ : none;
    const std::shared_ptr<ClipboardItem> resolved = resolvedItem();
    QStringList parts;
    if (const auto label = resolved->pinnedLabel())
        parts << *label;
    if (const auto title = resolved->linkTitle())
        parts << *title;
    // One of the three is used: the fixed title, else the text, else the preview. A present but
    // empty textContent still keeps the preview out.
    if (isFigmaElement())
        parts << QStringLiteral("Figma Element");
    else if (const auto text = resolved->textContent())
        parts << *text;
    else if (const auto preview = resolved->previewText())
        parts << *preview;
    if (resolved->type() == ClipboardItemType::file) {
        const int count = resolved->itemCount(false);
        // A single file adds nothing; three available files add 3 Items, which the lower-casing
        // below turns into 3 items.
        if (count >= 2)
            parts << QString::number(count) + QStringLiteral(" Items");
    }
    // Form C is applied last, so the text is in that form whatever lower-casing produced. With no
    // parts the cache holds an empty text, which still counts as computed.
    searchableTextCache_ =
        std::optional<QString>(parts.join(QLatin1Char(' ')).toLower().normalized(QString::NormalizationForm_C));
    return **searchableTextCache_;
}

QString ClipboardItem::rebuildSearchableText()
{
    // Also drops a seeded text, and ends the life of any reference that searchableText returned
    // earlier. That is why this method returns a copy.
    searchableTextCache_.reset();
    return searchableText();
}

bool ClipboardItem::isSingleCharacter() const
{
    const auto text = textContent();
    // The length is taken in UTF-16 units before trimming, so one letter followed by 49 spaces, 50
    // units, is refused.
    if (!text || text->size() > 49)
        return false;
    const QString trimmed = text->trimmed();
    // A flag emoji takes four UTF-16 units but is one grapheme, so it counts as a single
    // character. Text of nothing but spaces does not.
    return !trimmed.isEmpty() && graphemeCount(trimmed) == 1;
}
