/*
 * Decides in two stages whether a stored item already holds what a new capture brings. A store
 * query first narrows by kind and key field, newest first; the fetched candidates are then
 * compared in memory by what the query leaves open, such as overlong text, design-tool signatures,
 * further file addresses or image bytes. The comparison may write a missing image hash into a
 * stored candidate.
 */
#include "Capture/DuplicateFinder.h"

#include "Capture/CaptureImages.h"
#include "Capture/FigmaClipboard.h"
#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace DuplicateFinder {

namespace {
using Key = ClipboardItem::Key;

const QString figmaMarker = QStringLiteral("<!--(figmeta)");

// Text and code share a group, so a text stored as code is still found when its next copy is
// classed as plain text.
QStringList kindGroup(ClipboardItemType type)
{
    if (type == ClipboardItemType::text || type == ClipboardItemType::code)
        return {QStringLiteral("text"), QStringLiteral("code")};
    return {ClipboardItemTypes::rawValue(type)};
}

Predicate optionalEquals(int attribute, const std::optional<QString>& value)
{
    return value ? Predicate::equal(attribute, *value) : Predicate::isNull(attribute);
}

Predicate storeCondition(const ClipboardItem& item)
{
    Predicate kinds;
    // Keeps the default-built Predicate out of the disjunction; the first kind replaces it.
    bool first = true;
    for (const QString& kind : kindGroup(item.type())) {
        const Predicate one = Predicate::equal(Key::itemType, kind);
        kinds = first ? one : (kinds || one);
        first = false;
    }
    switch (item.type()) {
    case ClipboardItemType::file:
        return kinds && optionalEquals(Key::fileURLString, item.fileURLString());
    case ClipboardItemType::media:
        if (item.fileURLString())
            return kinds && Predicate::equal(Key::fileURLString, *item.fileURLString());
        // Rows without a hash are fetched as well, because imageMatches can still compare those by
        // their bytes.
        return kinds && Predicate::isNull(Key::fileURLString)
            && (item.mediaImageHash() ? (
                    Predicate::equal(Key::mediaImageHash, *item.mediaImageHash()) || Predicate::isNull(Key::mediaImageHash))
                                      : Predicate());
    default:
        return kinds && optionalEquals(Key::textContent, item.textContent());
    }
}

std::optional<QString> figmaSignature(const std::optional<QString>& html)
{
    // The marker test spares other HTML the decoding. Nothing also comes back for a block without
    // file key or nodes, and such a copy is then treated as plain text.
    if (!html || !html->contains(figmaMarker))
        return std::nullopt;
    const auto parsed = FigmaClipboard::parse(*html);
    if (!parsed)
        return std::nullopt;
    return FigmaClipboard::signature(parsed->fileKey, parsed->nodes);
}

bool fileStillThere(const ClipboardItem& candidate)
{
    const auto url = candidate.fileURL();
    // An item without a file address has no file that could be gone, so it stays a candidate.
    if (!url)
        return true;
    return url->isLocalFile() && QFileInfo::exists(url->toLocalFile());
}

// The new item is in no context yet, and the model's derived readers
// (fullText, resolvedMediaImageData) answer only for live items; its own
// fields are read instead.
std::optional<QString> wholeText(const ClipboardItem& item)
{
    if (item.isLive())
        return item.fullText();
    if (const auto extended = item.extendedTextData()) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(*extended);
        // Bytes that are not valid UTF-8 are discarded in favour of the stored column.
        if (!decoder.hasError())
            return text;
    }
    return item.textContent();
}

std::optional<QByteArray> imageBytes(const ClipboardItem& item)
{
    if (item.isLive())
        return item.resolvedMediaImageData();
    const auto reference = item.pinnedReference();
    return reference ? reference->mediaImageData() : item.mediaImageData();
}

// Texts longer than the stored column compare by their whole text.
bool sameWholeText(const ClipboardItem& a, const ClipboardItem& b)
{
    // Without extended data on either side, the store condition has already found textContent
    // equal.
    if (!a.extendedTextData() && !b.extendedTextData())
        return true;
    return wholeText(a) == wholeText(b);
}

bool textMatches(const ClipboardItem& newItem, const ClipboardItem& candidate, const std::optional<QString>& signature)
{
    if (!sameWholeText(newItem, candidate))
        return false;
    const auto candidateHtml = candidate.resolvedHTMLContent();
    const auto candidateSignature = figmaSignature(candidateHtml);
    if (!signature) {
        // A plain text never merges into a design-tool element.
        return !candidateSignature;
    }
    // Equal text is not enough here: file key and nodes must agree too, and a candidate without a
    // signature fails.
    return candidateSignature == signature;
}

bool imageMatches(ClipboardItem& newItem, ClipboardItem& candidate)
{
    if (newItem.mediaImageHash() && candidate.mediaImageHash())
        return *newItem.mediaImageHash() == *candidate.mediaImageHash();
    // Reached when only the candidate has a hash: no match, and no bytes are read.
    if (candidate.mediaImageHash())
        return false;
    const auto candidateBytes = imageBytes(candidate);
    // Set on the candidate, so a later capture that has a hash can be compared without reading the
    // bytes.
    if (candidateBytes)
        candidate.setMediaImageHash(CaptureImages::sha256Hex(*candidateBytes));
    const auto newBytes = imageBytes(newItem);
    // Two items that both lack bytes match; if only one side has them, they differ.
    if (!candidateBytes || !newBytes)
        return !candidateBytes && !newBytes;
    return *candidateBytes == *newBytes;
}

bool contentMatches(ClipboardItem& newItem, ClipboardItem& candidate, const std::optional<QString>& signature)
{
    switch (newItem.type()) {
    case ClipboardItemType::text:
    case ClipboardItemType::link:
    case ClipboardItemType::code:
        return textMatches(newItem, candidate, signature);
    case ClipboardItemType::color:
        // The store condition compared the text; a colour object has none, so
        // its value must agree too.
        return candidate.colorHex() == newItem.colorHex();
    case ClipboardItemType::file:
        return candidate.additionalFileURLStrings() == newItem.additionalFileURLStrings();
    case ClipboardItemType::media:
        if (newItem.fileURLString())
            return candidate.additionalFileURLStrings() == newItem.additionalFileURLStrings();
        return imageMatches(newItem, candidate);
    }
    return false;
}
} // namespace

std::shared_ptr<ClipboardItem> findDuplicate(ClipboardItem& newItem, ModelContext& context, const QSet<QUuid>& deletingIds)
{
    FetchDescriptor descriptor;
    descriptor.predicate = storeCondition(newItem);
    descriptor.sortBy = {{Key::timestamp, false}};
    descriptor.limit = candidateLimit;
    // The limit applies before the checks below, so skipped candidates use up part of the 200.
    const auto fetched = context.fetch<ClipboardItem>(descriptor);
    if (!fetched)
        return nullptr;

    const auto signature = figmaSignature(newItem.htmlContent());
    std::shared_ptr<ClipboardItem> firstPinned;
    for (const auto& candidate : *fetched) {
        if (deletingIds.contains(candidate->id()))
            continue;
        const QString kind = candidate->itemType();
        if ((kind == QLatin1String("file") || kind == QLatin1String("media")) && !fileStillThere(*candidate))
            continue;
        if (!contentMatches(newItem, *candidate, signature))
            continue;
        // Candidates come newest first, so the first unpinned match ends the search. A pinned one
        // is only remembered: with a pinned match first and an unpinned one fifth, the fifth is
        // returned.
        if (!candidate->isPinned())
            return candidate;
        if (!firstPinned)
            firstPinned = candidate;
    }
    return firstPinned;
}

} // namespace DuplicateFinder
