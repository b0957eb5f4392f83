/*
 * Deletes in two stages, marking rows in the context and then saving, and takes the marks back if
 * the save fails.
 */
#include "Settings/HistoryClearer.h"

#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/Predicate.h"

#include <vector>

namespace {
using Key = ClipboardItem::Key;
} // namespace

HistoryClearer::Outcome HistoryClearer::clear(ModelContext& context)
{
    FetchDescriptor unpinned;
    unpinned.predicate = Predicate::equal(Key::isPinned, false);
    // The loop below needs just the row identifiers, so the fetch asks for a single property.
    unpinned.propertiesToFetch = {Key::isPinned};
    const auto rows = context.fetchRows(ClipboardItem::entityDescription(), unpinned);
    // A missing result means the fetch failed. An empty one goes on and counts as cleared, with 0
    // deleted.
    if (!rows)
        return {.error = context.lastError() ? context.lastError()->description() : QString()};
    std::vector<qint64> identifiers;
    identifiers.reserve(rows->size());
    for (const ModelContext::Row& row : *rows)
        identifiers.push_back(row.persistentIdentifier);
    context.remove(ClipboardItem::entityDescription(), identifiers);
    if (!context.save()) {
        // The error is read before restore runs, so it describes the failed save.
        const QString error = context.lastError() ? context.lastError()->description() : QString();
        // Nothing was deleted: a later save of this context must not do it
        // behind the user's back.
        context.restore(ClipboardItem::entityDescription(), identifiers);
        return {.error = error};
    }
    return {.cleared = true, .deleted = static_cast<int>(identifiers.size())};
}

int HistoryClearer::itemCount(ModelContext& context)
{
    return context.count<ClipboardItem>().value_or(0);
}
