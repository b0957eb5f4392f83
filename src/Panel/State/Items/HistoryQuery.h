#pragma once

#include "Panel/State/Items/ClipboardItemList.h"

#include <QObject>

class ModelContext;

// A live query of every stored item, in the store's own order: the panel's
// view of the whole history. It fetches again after each save of any context
// of the store (several saves in one turn of the event loop fetch once) and
// on request, and tells its readers after every fetch.
class HistoryQuery : public QObject {
    Q_OBJECT
public:
    explicit HistoryQuery(ModelContext& context, QObject* parent = nullptr);

    const ClipboardItemList& items() const { return items_; }
    ModelContext& context() const { return context_; }
    // Fetches now; for changes made in the context without a save.
    void refetch();

signals:
    void itemsChanged();

private:
    void scheduleRefetch();

    ModelContext& context_;
    ClipboardItemList items_;
    bool refetchPending_ = false;
};
