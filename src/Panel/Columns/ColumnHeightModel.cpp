/*
 * Keeps row heights and turns them into running tops, so that a row's place is one lookup and the
 * rows in a range a binary search. New rows and measurements only mark the tops stale; the next
 * read of an offset, the total or a range rebuilds them in one pass.
 */
#include "Panel/Columns/ColumnHeightModel.h"

#include <algorithm>

qreal ColumnHeightModel::estimate() const
{
    // Measured heights of 40 and 60 give 50; the empty check also keeps the division from zero.
    return measured_.isEmpty() ? initialEstimate_ : measuredSum_ / measured_.size();
}

void ColumnHeightModel::setRows(const QList<QUuid>& ids)
{
    ids_ = ids;
    rowById_.clear();
    rowById_.reserve(ids.size());
    QHash<QUuid, qreal> kept;
    // Summed anew from the kept heights, so that rows that left no longer weigh in the mean.
    measuredSum_ = 0;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        rowById_.insert(ids[i], i);
        const auto found = measured_.constFind(ids[i]);
        if (found != measured_.constEnd()) {
            kept.insert(ids[i], *found);
            measuredSum_ += *found;
        }
    }
    measured_ = std::move(kept);
    offsetsValid_ = false;
}

void ColumnHeightModel::forgetMeasurements()
{
    measured_.clear();
    measuredSum_ = 0;
    offsetsValid_ = false;
}

bool ColumnHeightModel::setMeasured(const QUuid& id, qreal height)
{
    const auto found = measured_.constFind(id);
    if (found != measured_.constEnd()) {
        // An unchanged height leaves the offsets valid, and the false lets a caller end its
        // measuring passes.
        if (*found == height)
            return false;
        measuredSum_ -= *found;
    }
    measuredSum_ += height;
    measured_.insert(id, height);
    offsetsValid_ = false;
    return rowById_.contains(id);
}

qreal ColumnHeightModel::heightAt(qsizetype row) const
{
    const auto found = measured_.constFind(ids_[row]);
    return found != measured_.constEnd() ? *found : estimate();
}

void ColumnHeightModel::rebuildOffsets() const
{
    if (offsetsValid_)
        return;
    // With no rows this still leaves one entry, 0, which totalHeight() reads.
    offsets_.resize(ids_.size() + 1);
    qreal y = 0;
    for (qsizetype i = 0; i < ids_.size(); ++i) {
        offsets_[i] = y;
        y += heightAt(i);
    }
    offsets_[ids_.size()] = y;
    offsetsValid_ = true;
}

qreal ColumnHeightModel::offsetAt(qsizetype row) const
{
    rebuildOffsets();
    return offsets_[row];
}

qreal ColumnHeightModel::totalHeight() const
{
    rebuildOffsets();
    return offsets_.last();
}

std::pair<qsizetype, qsizetype> ColumnHeightModel::rowsIn(qreal top, qreal bottom) const
{
    rebuildOffsets();
    if (ids_.isEmpty() || bottom <= top)
        return {0, 0};
    // The first row whose bottom lies below top, and the first row whose top
    // lies at or below bottom.
    const auto rowTops = offsets_.cbegin();
    const auto rowEnds = offsets_.cbegin() + ids_.size();
    // Starting one entry later searches the row bottoms. Heights 10, 20, 30 give offsets 0, 10,
    // 30, 60: for top 10 and bottom 30 the result is {1, 2}, as row 0 ends at top and row 2 starts
    // at bottom.
    const auto first = std::upper_bound(rowTops + 1, rowEnds + 1, top) - (rowTops + 1);
    const auto last = std::lower_bound(rowTops, rowEnds, bottom) - rowTops;
    return {std::min<qsizetype>(first, ids_.size()), std::max<qsizetype>(last, first)};
}
