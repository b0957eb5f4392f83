#pragma once

#include "Panel/State/Layout/ColumnLayout.h"

#include <QString>

#include <memory>

// What a column's layout is made from.
struct ColumnLayoutInputs {
    QString title;
    ClipboardItemList items;
    bool pinnedExpanded = false;
    bool isHistoryColumn = false;
    PinOverrides pinOverrides;
    ClipboardItemList searchPins;
};

// A column view's memo of its last layout, keyed by a fingerprint of
// everything the layout depends on, backed by a process-wide cache of the 32
// layouts stored last so that a column view made again finds its layout.
class ColumnLayoutMemo {
public:
    static constexpr qsizetype sharedCapacity = 32;

    // Eight parts joined by "-": item count, fold of item ids, fold of the
    // pinned items' pin times, the override sum, expanded, history column,
    // search-pin count, fold of search-pin ids. The override part also
    // covers which items the overrides pin, not only their times.
    static QString fingerprint(const ColumnLayoutInputs& inputs);

    ColumnLayoutMemo();
    const ColumnLayout& resolve(const ColumnLayoutInputs& inputs);
    const QString& currentFingerprint() const { return fingerprint_; }
    const ColumnLayout& layout() const { return *layout_; }

    // The process-wide cache (tests empty it between cases).
    static void clearSharedCache();

private:
    QString fingerprint_;
    // Shared with the process-wide cache: a layout, once made, never changes.
    std::shared_ptr<const ColumnLayout> layout_;
};
