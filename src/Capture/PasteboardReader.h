#pragma once

#include "Capture/CaptureInputs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class PasteboardOffer;
struct RunningApplication;

// Reads what capture needs from what the pasteboard offers and from the
// workspace, and the tests made on what was read before the snapshot is
// frozen. Only what classification uses is fetched from the offer.
class PasteboardReader {
public:
    // Image types in the order they are looked for.
    static const QStringList& imageTypes();

    // The type list, texts, file URLs, colour, source page and URL title
    // (not the image bytes), with source (the frontmost application when
    // the change was taken) as the source application.
    static CaptureInputs read(const PasteboardOffer& offer, const std::optional<RunningApplication>& source);

    // The first image type's data as offered (flag false), else a decodable
    // image encoded here as PNG (flag true), else nothing.
    static std::optional<std::pair<QByteArray, bool>> readImageBytes(const PasteboardOffer& offer);

    // Whether text begins, after blanks within its first 500 characters,
    // with "<?xml" or "<svg" (case-sensitive).
    static bool isSVGMarkup(const std::optional<QString>& text);

    // An image can be decoded, or a type names an image format.
    static bool isImageLike(const PasteboardOffer& offer, const QStringList& types);

    // Whether the source has not written its data yet and the pasteboard
    // should be read again: a Chromium-family browser with no types yet; an
    // image-like copy without image bytes or files; a Figma copy with no
    // Figma block, image, text or files.
    static bool awaitsLazyData(const CaptureInputs& inputs, bool imageLike);
};
