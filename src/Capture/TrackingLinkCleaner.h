#pragma once

#include <QString>

// Cleans a copied link: links that only wrap another link (outbound-link
// redirectors) are replaced by their target, and click-tracking and
// campaign parameters are removed from the query. Everything else of the
// link stays as copied, character for character. Never fails: a text that
// is no link comes back unchanged. Thread-safe.
namespace TrackingLinkCleaner {

QString cleanTrackingLink(const QString& text);
// False for a tracking parameter. name as written; host lower-cased (empty
// when the link has none).
bool shouldKeepQueryItem(const QString& name, const QString& host);

} // namespace TrackingLinkCleaner
