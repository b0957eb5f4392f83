#pragma once

#include "Model/ClipboardItemType.h"
#include "Platform/Store/PersistentModel.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

// The one persisted record of the clipboard history. Create items with
// ClipboardItem::create() and insert them into a ModelContext; items that a
// fetch materialises belong to that fetch's context. An item is used only on
// the thread that owns its context (the main thread for the main context).
// Identity is the object: two items are the same only when they are the same
// object (one object per stored row in a context), never by content.
class ClipboardItem final : public PersistentModel {
    struct CreateKey {
        explicit CreateKey() = default;
    };

public:
    // The persisted properties in schema order; the numbers are the attribute
    // indices used in predicates and sort descriptors.
    struct Key {
        enum : int {
            id,
            timestamp,
            itemType,
            textContent,
            extendedTextData,
            htmlContent,
            fileURLString,
            fileBookmarkData,
            colorHex,
            originalColorFormat,
            mediaThumbnailData,
            mediaImageData,
            mediaSubtypeRaw,
            mediaImageHash,
            previewText,
            fileThumbnailData,
            mediaPreviewData,
            filePreviewData,
            linkPreviewData,
            highlightedLinesData,
            highlightedLinesTheme,
            highlightedLinesIsDark,
            codeAsText,
            codeLanguage,
            codeConfidence,
            magikaTopLabel,
            guesslangLanguage,
            guesslangConfidence,
            isFromPasswordManager,
            linkTitle,
            linkDescription,
            linkThumbnailData,
            sourceAppBundleIdentifier,
            sourceAppName,
            isPinned,
            pinnedTimestamp,
            pinnedLabel,
            pinnedReference,
            referencingItems,
            additionalFileURLStringsJoined,
            count
        };
    };

    // Longest textContent in UTF-16 code units; longer texts keep the whole
    // text in extendedTextData.
    static constexpr int textContentLimit = 100000;

    // A new item: fresh random id, timestamp now (Clock::shared()), the kind's
    // raw value; every other property at its default. Not inserted anywhere.
    static std::shared_ptr<ClipboardItem> create(ClipboardItemType type);
    // An empty item for the store to fill from a row.
    static std::shared_ptr<ClipboardItem> createForFetch();
    static const EntityDescription& entityDescription();

    ClipboardItem(CreateKey, ClipboardItemType type);
    explicit ClipboardItem(CreateKey);

    // --- persisted properties ---
    QUuid id() const;
    QDateTime timestamp() const;
    void setTimestamp(const QDateTime& value);
    QString itemType() const;
    void setItemType(const QString& value);
    std::optional<QString> textContent() const;
    void setTextContent(const std::optional<QString>& value);
    std::optional<QByteArray> extendedTextData() const;
    void setExtendedTextData(const std::optional<QByteArray>& value);
    // Sets it to the value the store has already written as fileName
    // (ObjectStore::writeExternalFile): saving writes nothing, and the
    // value is read from the file when asked for.
    void setExtendedTextFile(const QString& fileName);
    std::optional<QString> htmlContent() const;
    void setHtmlContent(const std::optional<QString>& value);
    std::optional<QString> fileURLString() const;
    void setFileURLString(const std::optional<QString>& value);
    // On Linux: see Platform/Desktop/FileBookmark.h for what the bytes hold.
    std::optional<QByteArray> fileBookmarkData() const;
    void setFileBookmarkData(const std::optional<QByteArray>& value);
    std::optional<QString> colorHex() const;
    void setColorHex(const std::optional<QString>& value);
    std::optional<QString> originalColorFormat() const;
    void setOriginalColorFormat(const std::optional<QString>& value);
    std::optional<QByteArray> mediaThumbnailData() const;
    void setMediaThumbnailData(const std::optional<QByteArray>& value);
    std::optional<QByteArray> mediaImageData() const;
    void setMediaImageData(const std::optional<QByteArray>& value);
    std::optional<QString> mediaSubtypeRaw() const;
    void setMediaSubtypeRaw(const std::optional<QString>& value);
    std::optional<QString> mediaImageHash() const;
    void setMediaImageHash(const std::optional<QString>& value);
    std::optional<QString> previewText() const;
    void setPreviewText(const std::optional<QString>& value);
    std::optional<QByteArray> fileThumbnailData() const;
    void setFileThumbnailData(const std::optional<QByteArray>& value);
    std::optional<QByteArray> mediaPreviewData() const;
    void setMediaPreviewData(const std::optional<QByteArray>& value);
    std::optional<QByteArray> filePreviewData() const;
    void setFilePreviewData(const std::optional<QByteArray>& value);
    std::optional<QByteArray> linkPreviewData() const;
    void setLinkPreviewData(const std::optional<QByteArray>& value);
    std::optional<QByteArray> highlightedLinesData() const;
    void setHighlightedLinesData(const std::optional<QByteArray>& value);
    std::optional<QString> highlightedLinesTheme() const;
    void setHighlightedLinesTheme(const std::optional<QString>& value);
    std::optional<bool> highlightedLinesIsDark() const;
    void setHighlightedLinesIsDark(const std::optional<bool>& value);
    bool codeAsText() const;
    void setCodeAsText(bool value);
    std::optional<QString> codeLanguage() const;
    void setCodeLanguage(const std::optional<QString>& value);
    std::optional<qint64> codeConfidence() const;
    void setCodeConfidence(const std::optional<qint64>& value);
    std::optional<QString> magikaTopLabel() const;
    void setMagikaTopLabel(const std::optional<QString>& value);
    std::optional<QString> guesslangLanguage() const;
    void setGuesslangLanguage(const std::optional<QString>& value);
    std::optional<qint64> guesslangConfidence() const;
    void setGuesslangConfidence(const std::optional<qint64>& value);
    bool isFromPasswordManager() const;
    void setIsFromPasswordManager(bool value);
    std::optional<QString> linkTitle() const;
    void setLinkTitle(const std::optional<QString>& value);
    std::optional<QString> linkDescription() const;
    void setLinkDescription(const std::optional<QString>& value);
    std::optional<QByteArray> linkThumbnailData() const;
    void setLinkThumbnailData(const std::optional<QByteArray>& value);
    std::optional<QString> sourceAppBundleIdentifier() const;
    void setSourceAppBundleIdentifier(const std::optional<QString>& value);
    std::optional<QString> sourceAppName() const;
    void setSourceAppName(const std::optional<QString>& value);
    bool isPinned() const;
    void setIsPinned(bool value);
    std::optional<QDateTime> pinnedTimestamp() const;
    void setPinnedTimestamp(const std::optional<QDateTime>& value);
    std::optional<QString> pinnedLabel() const;
    void setPinnedLabel(const std::optional<QString>& value);
    // To-one relationship (nullified when the target is deleted).
    std::shared_ptr<ClipboardItem> pinnedReference() const;
    void setPinnedReference(const std::shared_ptr<ClipboardItem>& value);
    // Inverse of pinnedReference: the items of this item's context that refer to it.
    std::vector<std::shared_ptr<ClipboardItem>> referencingItems() const;
    std::optional<QString> additionalFileURLStringsJoined() const;
    void setAdditionalFileURLStringsJoined(const std::optional<QString>& value);

    // --- kinds ---
    // The kind of itemType; any unknown text reads as text.
    ClipboardItemType type() const;
    // Absent when mediaSubtypeRaw is absent or unknown.
    std::optional<MediaSubtype> mediaSubtype() const;

    // --- derived readers (pinned copies read the pinned item while live) ---
    std::shared_ptr<ClipboardItem> resolvedItem();
    std::shared_ptr<const ClipboardItem> resolvedItem() const;
    std::optional<QString> resolvedColorHex() const;
    std::optional<QString> resolvedFileURLString() const;
    std::optional<QString> resolvedLinkTitle() const;
    std::optional<QString> resolvedLinkDescription() const;
    std::optional<QString> resolvedCodeLanguage() const;
    std::optional<QString> resolvedMagikaTopLabel() const;
    std::optional<qint64> resolvedCodeConfidence() const;
    std::optional<qint64> resolvedGuesslangConfidence() const;
    bool resolvedCodeAsText() const;
    std::optional<QByteArray> resolvedMediaImageData() const;
    std::optional<QByteArray> resolvedMediaThumbnailData() const;
    std::optional<QByteArray> resolvedFileThumbnailData() const;
    std::optional<QByteArray> resolvedMediaPreviewData() const;
    std::optional<QByteArray> resolvedFilePreviewData() const;
    std::optional<QByteArray> resolvedLinkPreviewData() const;
    std::optional<QByteArray> resolvedLinkThumbnailData() const;
    std::optional<QString> resolvedHTMLContent() const;
    // The whole text: the external long text when present and valid UTF-8,
    // else textContent.
    std::optional<QString> fullText() const;

    // --- files ---
    std::optional<QUrl> fileURL() const;
    std::optional<QStringList> additionalFileURLStrings() const;
    // Writes on this item itself (never on its reference).
    void setAdditionalFileURLStrings(const std::optional<QStringList>& value);
    QList<QUrl> bundleFileURLs() const;
    struct BookmarkedURL {
        QUrl url;
        // Access was started and must be stopped by the caller (never on Linux).
        bool stopAccessing = false;
    };
    std::optional<BookmarkedURL> bookmarkedFileURL() const;
    // Files still available for file and media items (refresh asks the disk);
    // 1 + additional URLs for the others.
    int itemCount(bool refresh = false);

    // --- colours, titles, search ---
    std::optional<QColor> sourceColor() const;
    std::optional<QColor> resolvedColor() const;
    bool isFigmaElement() const;
    std::optional<QString> displayTitle() const;
    // Lower-cased and in Unicode normalisation form C, so that a search
    // written in another canonically equivalent form finds it. The item's
    // own cached text, valid until the cache is dropped: the search reads it
    // for every item at every keystroke, without a copy.
    const QString& searchableText();
    // Drops the cached search text and computes it again (after the entry's
    // available files changed).
    QString rebuildSearchableText();
    bool hasCachedSearchableText() const { return searchableTextCache_.has_value(); }
    bool isSingleCharacter() const;

    // --- transient caches (never persisted) ---
    std::optional<QStringList>& cachedTruncatedLines() { return cachedTruncatedLines_; }
    const std::optional<QList<QUrl>>& cachedAvailableURLs() const { return cachedAvailableURLs_; }
    void setCachedAvailableURLs(std::optional<QList<QUrl>> urls) { cachedAvailableURLs_ = std::move(urls); }
    // The capture engine seeds the search text it computed while building the item.
    void seedSearchableText(const std::optional<QString>& text);

private:
    template <typename T> std::optional<T> optionalValue(int key) const;
    template <typename T> void setOptionalValue(int key, const std::optional<T>& value);
    bool boolValue(int key) const;
    // The last item of the pinnedReference chain (this item when it has no reference).
    std::shared_ptr<const ClipboardItem> chainEnd() const;

    // Three-state cache: not computed (outer absent), computed without a
    // value (inner absent), or a value.
    template <typename T> using Cache = std::optional<std::optional<T>>;

    std::optional<QStringList> cachedTruncatedLines_;
    Cache<QString> searchableTextCache_;
    mutable std::optional<bool> isFigmaElementCache_;
    mutable Cache<QStringList> additionalFileURLStringsCache_;
    std::optional<QList<QUrl>> cachedAvailableURLs_;
    mutable std::optional<QList<QUrl>> bundleFileURLsCache_;
};

// Drops a leading "www." or "www<digits>." from a host text.
QString stripWWWPrefix(const QString& host);
