/*
 * Keeps old contents on show for columns that are not in front and releases them one at a time.
 * stage compares new contents with the held snapshot and queues the titles that differ. Each timer
 * step drops one queued snapshot, so the column falls back to its live contents, and the next
 * stage call stores a fresh one.
 */
#include "Panel/State/Staging/ColumnItemsTrickle.h"

#include "Panel/State/Staging/StagingDeadlines.h"
#include "Platform/Core/Clock.h"

#include <QPointer>

#include <algorithm>

ColumnItemsTrickle::ColumnItemsTrickle(Clock& clock, StagingDeadlines& deadlines, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , deadlines_(deadlines)
{
}

ColumnItemsTrickle::~ColumnItemsTrickle() = default;

void ColumnItemsTrickle::stage(const std::vector<Column>& columns, const QHash<QString, ClipboardItemList>& overflow,
    const QHash<QString, int>& overflowTotals, bool isSearching, const QSet<QString>& expandedPinned,
    const std::optional<QString>& live, const QStringList& order)
{
    if (!live) {
        staged_.clear();
        pending_.clear();
        return;
    }
    bool queued = false;
    for (const Column& column : columns) {
        if (column.title == *live) {
            staged_.remove(column.title);
            pending_.removeAll(column.title);
            continue;
        }
        // A title missing from the maps gets an empty overflow and a total of 0. Searching counts
        // as expanded for every column.
        ColumnItemsSnapshot next{column.items, overflow.value(column.title), overflowTotals.value(column.title, 0),
            isSearching, isSearching || expandedPinned.contains(column.title)};
        const auto current = staged_.constFind(column.title);
        if (current == staged_.cend()) {
            staged_.insert(column.title, std::move(next));
        } else if (current->matches(next)) {
            // The contents are back to what the column already shows, so a queued hand-over is no
            // longer needed.
            pending_.removeAll(column.title);
        } else if (!pending_.contains(column.title)) {
            // The old snapshot stays in staged_, since the column shows it until its turn. A title
            // already queued is not added twice.
            pending_.append(column.title);
            queued = true;
        }
    }
    if (!queued)
        return;
    if (!order.isEmpty())
        sortPending(order);
    scheduleNextStep();
}

void ColumnItemsTrickle::sortPending(const QStringList& order)
{
    const auto position = [&order](const QString& title) {
        const qsizetype index = order.indexOf(title);
        // Titles not in order go last: with three titles in order, an unknown one gets 3, after 0
        // to 2.
        return index < 0 ? order.size() : index;
    };
    std::stable_sort(pending_.begin(), pending_.end(),
        [&position](const QString& a, const QString& b) { return position(a) < position(b); });
}

std::optional<ColumnItemsSnapshot> ColumnItemsTrickle::snapshot(const QString& title) const
{
    const auto it = staged_.constFind(title);
    if (it == staged_.cend())
        return std::nullopt;
    return *it;
}

void ColumnItemsTrickle::reset()
{
    staged_.clear();
    pending_.clear();
}

void ColumnItemsTrickle::scheduleNextStep()
{
    if (chainScheduled_ || pending_.isEmpty())
        return;
    chainScheduled_ = true;
    const bool blocked = isBlocked_ && isBlocked_();
    clock_.scheduleOnce(blocked ? blockedStepDelay : stepDelay, [self = QPointer<ColumnItemsTrickle>(this)] {
        if (!self)
            return;
        self->chainScheduled_ = false;
        self->performStep();
    });
}

void ColumnItemsTrickle::performStep()
{
    // Asked again because the answer may have changed during the delay; the title stays queued.
    if (isBlocked_ && isBlocked_()) {
        scheduleNextStep();
        return;
    }
    if (pending_.isEmpty())
        return;
    const QString title = pending_.takeFirst();
    if (staged_.remove(title) > 0) {
        // Started before the signal, so slots that react to the new generation find the pause
        // already requested.
        deadlines_.startHandoffPause();
        ++generation_;
        emit generationChanged(generation_);
    }
    scheduleNextStep();
}
