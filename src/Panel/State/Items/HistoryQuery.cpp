#include "Panel/State/Items/HistoryQuery.h"

#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"

#include <QTimer>

HistoryQuery::HistoryQuery(ModelContext& context, QObject* parent)
    : QObject(parent)
    , context_(context)
{
    // Every context's saves: the database actor deletes and prunes on its own.
    connect(&context_.store().saveNotifier(), &StoreSaveNotifier::saved, this, &HistoryQuery::scheduleRefetch);
    refetch();
}

void HistoryQuery::scheduleRefetch()
{
    if (refetchPending_)
        return;
    refetchPending_ = true;
    QTimer::singleShot(0, this, &HistoryQuery::refetch);
}

void HistoryQuery::refetch()
{
    refetchPending_ = false;
    // A failed fetch keeps the last list: the panel shows what it had. A
    // refetch always notifies, since a stored field (a merged copy's newer
    // timestamp) may have changed under the same objects.
    auto fetched = context_.fetch<ClipboardItem>();
    if (!fetched)
        return;
    items_ = std::move(*fetched);
    emit itemsChanged();
}
