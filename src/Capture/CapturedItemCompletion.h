#pragma once

#include "Capture/CapturedItem.h"

// The finishing step of every classified capture: which of a file item's
// files exist, and the lower-cased text that search matches. Also the
// preview-text rule that storing uses for the item's previewText.
namespace CapturedItemCompletion {

// The preview text of a capture by its kind; computed from the whole text.
std::optional<QString> previewText(const CapturedItem& item);
// The same record with availableFileURLs and searchableText set. Touches the
// file system once per file; call it off the main thread.
CapturedItem completeCapturedItem(CapturedItem item);

} // namespace CapturedItemCompletion
