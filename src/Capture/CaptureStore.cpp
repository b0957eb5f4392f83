/*
 * Turns a classified capture into a history item and saves it. storeCapturedItem builds an item
 * that is not yet in the context and looks for a twin. An unpinned twin absorbs the copy, a pinned
 * one is referred to by the new item, and without a twin the item is inserted on its own.
 * Follow-ups start only after a successful save, because they find their item by its persistent
 * identifier. Long texts can be prepared beforehand by prepareLargeText, whose result makeItem
 * then uses.
 */
#include "Capture/CaptureStore.h"

#include "Capture/CapturedItemCompletion.h"
#include "Capture/DuplicateFinder.h"
#include "Model/ClipboardItem.h"
#include "Model/NotificationNames.h"
#include "Model/StoreBootstrap.h"
#include "Platform/Core/Clock.h"
#include "Platform/Core/Log.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Core/NotificationCenter.h"
#include "Recognition/Code/TextLength.h"

#include <algorithm>
#include <limits>

namespace {
using Key = ClipboardItem::Key;

// Gives the item that owns the content. If the twin is itself a reference to a pinned item,
// previews must go to that pinned item; otherwise the twin holds its own.
std::shared_ptr<ClipboardItem> contentHolder(const std::shared_ptr<ClipboardItem>& twin)
{
    auto reference = twin->pinnedReference();
    return reference ? reference : twin;
}

std::optional<QUrl> linkURL(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    // A text such as "example.com/a" parses as a valid relative URL, so the scheme is checked as
    // well.
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}
} // namespace

CaptureStore::CaptureStore(
    ModelContext& context, std::function<qint64()> historyLimit, const QSet<QUuid>& deletingIds, FollowUps followUps)
    : context_(context)
    , historyLimit_(std::move(historyLimit))
    , deletingIds_(deletingIds)
    , followUps_(std::move(followUps))
{
}

// Moves a text longer than textContentLimit out of the capture and leaves only its beginning
// there. A text of exactly the limit stays whole and yields nothing.
std::optional<CaptureStore::LargeText> CaptureStore::prepareLargeText(CapturedItem& capture, const ObjectStore& store)
{
    if (!capture.textContent || capture.textContent->size() <= ClipboardItem::textContentLimit)
        return std::nullopt;
    // The full text is encoded before textContent is cut below; in the other order the tail would
    // be lost.
    LargeText large{capture.textContent->toUtf8(), std::nullopt};
    // Without a file name the bytes are kept, and makeItem stores them in the item itself.
    large.fileName = store.writeExternalFile(large.bytes);
    // Written: the bytes are not needed again, and are freed here.
    if (large.fileName)
        large.bytes = QByteArray();
    capture.textContent = TextLength::leftCharacters(*capture.textContent, ClipboardItem::textContentLimit);
    return large;
}

std::shared_ptr<ClipboardItem> CaptureStore::makeItem(const CapturedItem& capture, const std::optional<LargeText>& largeText)
{
    auto item = ClipboardItem::create(capture.type);
    // The capture's text is already shortened here, so the full text must come from largeText; the
    // branch below would store only the beginning.
    if (largeText) {
        item->setTextContent(capture.textContent);
        if (largeText->fileName)
            item->setExtendedTextFile(*largeText->fileName);
        else
            item->setExtendedTextData(largeText->bytes);
    } else if (capture.textContent) {
        const QString& text = *capture.textContent;
        // Reached when a long text arrives without having been prepared: the same split is made
        // here, with the full text kept as data in the item.
        if (text.size() > ClipboardItem::textContentLimit) {
            item->setTextContent(TextLength::leftCharacters(text, ClipboardItem::textContentLimit));
            item->setExtendedTextData(text.toUtf8());
        } else {
            item->setTextContent(text);
        }
    }
    item->setHtmlContent(capture.htmlContent);
    if (capture.fileURL)
        item->setFileURLString(capture.fileURL->toString(QUrl::FullyEncoded));
    item->setFileBookmarkData(capture.fileBookmarkData);
    item->setColorHex(capture.colorHex);
    item->setOriginalColorFormat(capture.originalColorFormat);
    item->setMediaThumbnailData(capture.mediaThumbnailData);
    item->setMediaImageData(capture.mediaImageData);
    if (capture.mediaSubtype)
        item->setMediaSubtypeRaw(MediaSubtypes::rawValue(*capture.mediaSubtype));
    item->setMediaImageHash(capture.mediaImageHash);
    item->setPreviewText(CapturedItemCompletion::previewText(capture));
    item->setCodeAsText(capture.codeAsText);
    item->setCodeLanguage(capture.codeLanguage);
    item->setCodeConfidence(capture.codeConfidence);
    item->setMagikaTopLabel(capture.magikaTopLabel);
    item->setGuesslangLanguage(capture.guesslangLanguage);
    item->setGuesslangConfidence(capture.guesslangConfidence);
    if (capture.linkTitle)
        item->setLinkTitle(capture.linkTitle);
    item->setSourceAppBundleIdentifier(capture.sourceAppBundleIdentifier);
    item->setSourceAppName(capture.sourceAppName);
    if (capture.additionalFileURLStrings)
        item->setAdditionalFileURLStrings(capture.additionalFileURLStrings);
    item->setCachedAvailableURLs(capture.availableFileURLs);
    item->seedSearchableText(capture.searchableText);
    return item;
}

void CaptureStore::trimToHistoryLimit(qint64 limit, ModelContext& context)
{
    if (context.hasChanges())
        context.save();
    FetchDescriptor descriptor;
    descriptor.sortBy = {{Key::timestamp, false}};
    // One place is left for the item about to be inserted: with a limit of 100, the first 99 items
    // are skipped and the rest are surplus. The clamp keeps the offset from going negative or
    // beyond an int.
    descriptor.offset = static_cast<int>(std::clamp<qint64>(limit - 1, 0, std::numeric_limits<int>::max()));
    const auto surplus = context.fetch<ClipboardItem>(descriptor);
    if (!surplus)
        return;
    // Pinned items take up places in the count but are never removed here, so the history can stay
    // above its limit.
    for (const auto& item : *surplus)
        if (!item->isPinned())
            context.remove(item);
}

CaptureStore::Outcome CaptureStore::storeCapturedItem(
    const CapturedItem& capture, bool isFromPasswordManager, const std::optional<LargeText>& largeText)
{
    // Not in the context yet. In a merge it serves only as the source of the new values and is
    // then dropped.
    auto item = makeItem(capture, largeText);
    const auto twin = DuplicateFinder::findDuplicate(*item, context_, deletingIds_);
    if (twin && !twin->isPinned()) {
        mergeInto(*twin, *item, isFromPasswordManager);
        if (!save())
            return Outcome::saveFailed;
        startFollowUps(contentHolder(twin), capture, isFromPasswordManager, false);
        return Outcome::merged;
    }
    if (twin) {
        // The pinned item holds the pictures, so the reference drops its own copies rather than
        // storing them twice.
        item->setPinnedReference(twin);
        item->setMediaImageData(std::nullopt);
        item->setMediaThumbnailData(std::nullopt);
        item->setMediaPreviewData(std::nullopt);
        item->setFileThumbnailData(std::nullopt);
        item->setFilePreviewData(std::nullopt);
        item->setLinkPreviewData(std::nullopt);
        item->setLinkThumbnailData(std::nullopt);
    }
    // Trimming comes before the insertion, so the new item cannot be among those removed.
    trimToHistoryLimit(historyLimit_(), context_);
    if (isFromPasswordManager)
        item->setIsFromPasswordManager(true);
    context_.insert(item);
    if (!save()) {
        // Not stored: take the item out again so that a later save does not
        // store it behind the user's back; the next change captures anew.
        context_.remove(item);
        return Outcome::saveFailed;
    }
    // The follow-ups go to the item holding the content, not to the new reference, whose pictures
    // were just cleared.
    if (twin)
        startFollowUps(contentHolder(twin), capture, isFromPasswordManager, false);
    else
        startFollowUps(item, capture, isFromPasswordManager, true);
    return twin ? Outcome::insertedReference : Outcome::inserted;
}

// Refreshes an unpinned twin from a repeated copy. The new timestamp makes it the latest; other
// fields change only where the copy brings something, so a copy without HTML or a source
// application does not erase what the twin has.
void CaptureStore::mergeInto(ClipboardItem& twin, const ClipboardItem& capture, bool isFromPasswordManager)
{
    twin.setTimestamp(Clock::shared().now());
    // The type changes in one direction only: text becomes code when the new copy was recognised
    // as code, but code copied again as plain text stays code. A reference is left alone, as its
    // content belongs to the pinned item.
    if (!twin.pinnedReference() && capture.type() == ClipboardItemType::code && twin.type() == ClipboardItemType::text) {
        twin.setItemType(QStringLiteral("code"));
        twin.setCodeLanguage(capture.codeLanguage());
        twin.setCodeConfidence(capture.codeConfidence());
    }
    if (capture.htmlContent())
        twin.setHtmlContent(capture.htmlContent());
    if (capture.sourceAppBundleIdentifier()) {
        // Identifier and name are replaced together, so the name always belongs to the same
        // application as the identifier.
        twin.setSourceAppBundleIdentifier(capture.sourceAppBundleIdentifier());
        twin.setSourceAppName(capture.sourceAppName());
    }
    // The mark is only ever added here; a later copy from elsewhere does not clear it.
    if (isFromPasswordManager)
        twin.setIsFromPasswordManager(true);
    repairStoredImage(twin, capture);
}

void CaptureStore::repairStoredImage(ClipboardItem& twin, const ClipboardItem& capture)
{
    // The twin matched by its hash; a stored picture that is gone or differs
    // from the copy (a lost or damaged file) is replaced by the copy's.
    const auto fresh = capture.mediaImageData();
    if (!fresh || twin.pinnedReference())
        return;
    if (twin.mediaImageData() != fresh) {
        // Picture and hash are written together so that the hash keeps describing the stored
        // bytes.
        twin.setMediaImageData(fresh);
        twin.setMediaImageHash(capture.mediaImageHash());
    }
    // An existing thumbnail is kept; only a missing or empty one is filled in.
    if (const auto thumbnail = capture.mediaThumbnailData();
        thumbnail && twin.mediaThumbnailData().value_or(QByteArray()).isEmpty())
        twin.setMediaThumbnailData(thumbnail);
}

// Saves the context and reports the outcome. A run of failures gives one warning: three in a row
// log once, and after a success the next failure logs again. The damage notice has its own flag,
// which a successful save does not reset, so it is not repeated.
bool CaptureStore::save()
{
    if (context_.save()) {
        saveFailureLogged_ = false;
        NotificationCenter::defaultCenter().post(NotificationName::volumesDidChange);
        return true;
    }
    if (!saveFailureLogged_) {
        Log::warning(QStringLiteral("ClipboardMonitor: the history store could not save a captured item"));
        saveFailureLogged_ = true;
    }
    const auto& error = context_.lastError();
    if (!damageReported_ && error && StoreBootstrap::isUnreadableStoreError(*error)) {
        damageReported_ = true;
        NotificationCenter::defaultCenter().post(NotificationName::historyStoreDamaged);
    }
    return false;
}

// Starts the enrichment that suits the capture; an empty callback simply switches its kind off.
// newItem is false for merges and references, which limits them to the link and code previews.
void CaptureStore::startFollowUps(
    const std::shared_ptr<ClipboardItem>& target, const CapturedItem& capture, bool isFromPasswordManager, bool newItem)
{
    // Must run after the save: the follow-ups know the item only by this identifier, and without
    // one none can start.
    const auto id = target->persistentIdentifier();
    if (!id)
        return;
    if (newItem && capture.asyncThumbnailURL && capture.mediaSubtype == MediaSubtype::audio && followUps_.mediaArtwork)
        followUps_.mediaArtwork(*id, *capture.asyncThumbnailURL);
    // A link from a password manager is never handed to the fetcher. Other links are fetched again
    // on a repeated copy, which can fill in a preview that failed earlier.
    if (capture.type == ClipboardItemType::link && !isFromPasswordManager && followUps_.linkPreview)
        if (const auto url = linkURL(capture.textContent))
            followUps_.linkPreview(*id, *url);
    // Only pictures copied as image data qualify; a capture with a file URL is skipped.
    if (newItem && capture.type == ClipboardItemType::media && !capture.fileURL && followUps_.imagePreview)
        if (const auto bytes = target->mediaImageData())
            followUps_.imagePreview(*id, *bytes);
    // Runs for merged copies as well, since the merge may just have turned a text item into code.
    if (capture.type == ClipboardItemType::code && followUps_.codePreview)
        followUps_.codePreview(*id);
}
