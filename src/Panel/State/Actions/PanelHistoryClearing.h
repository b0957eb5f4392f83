#pragma once

#include "Panel/State/Items/ClipboardItemList.h"

#include <QObject>
#include <QString>

#include <functional>

class ClipboardItem;
class ClipboardMonitor;
class ClipboardPanelViewState;
class HighlightCacheService;
class LinkMetadataService;
class ModelContext;

// The panel's two clear actions, run after the user confirmed them: a
// column's unpinned items, or every unpinned item of the store. Pins stay,
// and so does an item whose pin is shown but not stored yet. The deletions
// are saved at once and the store file is compacted after that; a save that
// fails takes the deletions back, so the items are shown again, and tells
// the user. Main thread only.
class PanelHistoryClearing : public QObject {
    Q_OBJECT
public:
    // The caches give up what the clears delete; monitor: the capture engine,
    // none before capture started.
    PanelHistoryClearing(ClipboardPanelViewState& view, ModelContext& context, HighlightCacheService& highlights,
        LinkMetadataService& linkMetadata, std::function<ClipboardMonitor*()> monitor, QObject* parent = nullptr);

    // The items the column shows (only the matching ones during a search)
    // and the copies folded into them.
    void clearColumn(const QString& title, const ClipboardItemList& items);
    // The clear-column confirmation's action: the column named by the
    // view's clear target, as the tabs show it now.
    void confirmClearColumn();
    // The clear-history confirmation's action: empties the search first.
    void confirmClearHistory();
    void clearHistory();

    // Whether a clear leaves the item alone: pinned in the store, or pinned
    // a moment ago and not stored yet.
    bool isKept(const ClipboardItem& item) const;

    static QString failureMessage();

signals:
    // A clear ended; saved is false when the store refused its deletions.
    void clearFinished(bool saved);

private:
    // Saves the deletions and starts the compaction; on failure takes them
    // back and unhides the given ids.
    void saveDeletions(const ClipboardItemList& deleted, const QSet<QUuid>& hidden);

    ClipboardPanelViewState& view_;
    ModelContext& context_;
    HighlightCacheService& highlights_;
    LinkMetadataService& linkMetadata_;
    std::function<ClipboardMonitor*()> monitor_;
};
