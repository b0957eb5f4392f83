/*
 * Gathers one pasteboard offer into a CaptureInputs and answers questions about it. Reading leaves
 * the image bytes out: they are fetched separately, and must be placed in the inputs before the
 * test for lazy data, or an image-like copy without files counts as still unwritten. Nothing is
 * kept between calls.
 */
#include "Capture/PasteboardReader.h"

#include "Platform/Desktop/Pasteboard.h"
#include "Platform/Core/PngData.h"
#include "Platform/Desktop/Workspace.h"

namespace {

constexpr qsizetype svgProbeLength = 500;

bool hasFiles(const CaptureInputs& inputs)
{
    return inputs.fileURLs && !inputs.fileURLs->isEmpty();
}

// Matches a word anywhere in the name and respects case, so callers pass each spelling they
// accept. An absent name never matches.
bool nameContains(const std::optional<QString>& name, const QStringList& words)
{
    if (!name)
        return false;
    for (const QString& word : words) {
        if (name->contains(word))
            return true;
    }
    return false;
}

// Chromium's own builds are named "chromium" on Linux rather than "chrome".
bool isChromiumFamily(const std::optional<QString>& bundleId)
{
    return nameContains(bundleId,
        {QStringLiteral("chrome"), QStringLiteral("Chrome"), QStringLiteral("chromium"), QStringLiteral("Chromium")});
}

bool isFigma(const std::optional<QString>& bundleId)
{
    return nameContains(bundleId, {QStringLiteral("figma"), QStringLiteral("Figma")});
}

// Turns an empty text into an absent one, so later tests on the optional need not also check for
// emptiness.
std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

const QStringList& PasteboardReader::imageTypes()
{
    static const QStringList types{PasteboardType::png, PasteboardType::tiff, PasteboardType::jpeg, PasteboardType::webp,
        PasteboardType::heic, PasteboardType::gif};
    return types;
}

CaptureInputs PasteboardReader::read(const PasteboardOffer& offer, const std::optional<RunningApplication>& source)
{
    CaptureInputs inputs;
    inputs.types = offer.types();
    inputs.string = offer.string(PasteboardType::string);
    inputs.htmlString = offer.string(PasteboardType::html);
    inputs.fileURLs = offer.fileURLs();
    inputs.colorData = offer.data(PasteboardType::color);
    if (source) {
        inputs.bundleId = nonEmpty(source->bundleIdentifier);
        inputs.appName = nonEmpty(source->localizedName);
    }
    inputs.sourceURL = offer.string(PasteboardType::sourceURL);
    inputs.urlName = offer.string(PasteboardType::urlName);
    return inputs;
}

std::optional<std::pair<QByteArray, bool>> PasteboardReader::readImageBytes(const PasteboardOffer& offer)
{
    // The first type in the list with data wins, so its order is a preference: PNG is taken before
    // TIFF when both are offered. Decoding and encoding again happen only if none of them has
    // data.
    for (const QString& type : imageTypes()) {
        if (auto bytes = offer.data(type))
            return std::pair{*bytes, false};
    }
    const auto image = offer.image();
    if (!image)
        return std::nullopt;
    auto png = pngData(*image);
    if (!png)
        return std::nullopt;
    return std::pair{std::move(*png), true};
}

bool PasteboardReader::isSVGMarkup(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return false;
    // The cut comes before the trim, so a huge text costs no more than a short one, and 500
    // leading blanks leave an empty probe that fails.
    const QString probe = text->left(svgProbeLength).trimmed();
    return probe.startsWith(QStringLiteral("<?xml")) || probe.startsWith(QStringLiteral("<svg"));
}

bool PasteboardReader::isImageLike(const PasteboardOffer& offer, const QStringList& types)
{
    if (offer.canReadImage())
        return true;
    for (const QString& type : types) {
        // Type names vary in case and form; "image" alone catches names such as "image/webp".
        const QString lower = type.toLower();
        if (lower.contains(u"tiff") || lower.contains(u"png") || lower.contains(u"jpeg") || lower.contains(u"image"))
            return true;
    }
    return false;
}

bool PasteboardReader::awaitsLazyData(const CaptureInputs& inputs, bool imageLike)
{
    if (isChromiumFamily(inputs.bundleId) && inputs.types.isEmpty())
        return true;
    if (imageLike && !inputs.rawImageBytes && !hasFiles(inputs))
        return true;
    // Any one of block, image, text or files shows that the Figma copy has arrived, so all must be
    // missing to wait.
    const bool hasFigmaBlock = inputs.htmlString && inputs.htmlString->contains(QStringLiteral("<!--(figmeta)"));
    return isFigma(inputs.bundleId) && !hasFigmaBlock && !imageLike && !inputs.string && !hasFiles(inputs);
}
