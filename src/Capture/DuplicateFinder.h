#pragma once

#include <QSet>
#include <QUuid>

#include <memory>

class ClipboardItem;
class ModelContext;

// Finds the stored item that a new capture repeats, among the 200 newest
// items of its kind group that share its key field: the newest unpinned
// match, else the newest pinned one, else nothing. Main thread, main context.
namespace DuplicateFinder {

constexpr int candidateLimit = 200;

// newItem is built but not inserted. Items whose ids are in deletingIds are
// being deleted by the panel and never match.
std::shared_ptr<ClipboardItem> findDuplicate(ClipboardItem& newItem, ModelContext& context, const QSet<QUuid>& deletingIds);

} // namespace DuplicateFinder
