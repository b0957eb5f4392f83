#pragma once

#include "Capture/CaptureInputs.h"
#include "Capture/CapturedItem.h"
#include "Recognition/Color/ColorFormatter.h"

#include <QSize>
#include <QUrl>

#include <functional>
#include <optional>

// Decides what one copy is — a colour, a file, a media item, a link, a
// colour written as text, plain text, code, an image, a design-tool element
// — or that it is nothing worth keeping. Rules are tried in a fixed order;
// the first that produces a record wins. Runs off the main thread.
class CaptureClassifier {
public:
    using ColorMatch = ::ColorMatch;

    // The services classification consults; tests replace them.
    struct Services {
        std::function<std::optional<ColorMatch>(const QString&)> parseColor;
        std::function<std::optional<ColorMatch>(const QString&)> parseBareHex;
        // Whether a pinned text or code item holds exactly this text (waits
        // for the database worker).
        std::function<bool(const QString&)> hasPinnedText;
        // Builds the text-or-code record from both detectors.
        std::function<CapturedItem(const QString& normalised, const std::optional<QString>& html,
            const std::optional<QString>& bundleId, const std::optional<QString>& appName)>
            detectCode;
        std::function<bool(const QString& url)> isAdultURL;
        // Told of a picture too large to keep (any thread).
        std::function<void(QSize size)> imageRefused;
    };

    explicit CaptureClassifier(Services services);

    std::optional<CapturedItem> buildCapturedItem(const CaptureInputs& inputs) const;

    static std::optional<MediaSubtype> mediaSubtypeForFile(const QUrl& url);
    // True when the first 8,000 bytes hold no zero byte (or cannot be read).
    static bool fileLooksLikeText(const QUrl& url);
    static bool isDesignTool(const std::optional<QString>& bundleId, const std::optional<QString>& sourceURL);
    // "\r\n" and lone "\r" become "\n".
    static QString normalisedLineEndings(const QString& text);
    // The link the trimmed text is (http or https only), or nothing.
    static std::optional<QUrl> linkCandidate(const QString& text);

private:
    std::optional<CapturedItem> colorObject(const CaptureInputs& inputs) const;
    std::optional<CapturedItem> files(const CaptureInputs& inputs) const;
    // The text rule and its link step decide for good: nothing means the
    // copy is not captured.
    std::optional<CapturedItem> text(const CaptureInputs& inputs) const;
    std::optional<CapturedItem> link(const CaptureInputs& inputs, const QUrl& candidate) const;
    std::optional<CapturedItem> imageData(const CaptureInputs& inputs) const;

    Services services_;
};
