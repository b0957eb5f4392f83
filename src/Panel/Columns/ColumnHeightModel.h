#pragma once

#include <QHash>
#include <QList>
#include <QUuid>

#include <utility>

// The heights of a column's history rows: measured where a row has been
// made, an estimate until then, with the running offsets that place rows
// and find the ones in a visible range without making them.
class ColumnHeightModel {
public:
    // The height of a row not measured yet, until the first measurement;
    // from then on the mean of the measured rows.
    void setEstimate(qreal height) { initialEstimate_ = height; }
    qreal estimate() const;

    // The rows, top to bottom. Measurements of ids that stay are kept.
    void setRows(const QList<QUuid>& ids);
    // Records a measured height; true when it changed the layout.
    bool setMeasured(const QUuid& id, qreal height);
    bool isMeasured(const QUuid& id) const { return measured_.contains(id); }
    // Every row counts as not measured again.
    void forgetMeasurements();

    qsizetype count() const { return ids_.size(); }
    const QUuid& idAt(qsizetype row) const { return ids_[row]; }
    qreal heightAt(qsizetype row) const;
    qreal offsetAt(qsizetype row) const;
    qreal totalHeight() const;
    // The rows that intersect [top, bottom), as [first, last); empty when none.
    std::pair<qsizetype, qsizetype> rowsIn(qreal top, qreal bottom) const;
    qsizetype rowOf(const QUuid& id) const { return rowById_.value(id, -1); }

private:
    void rebuildOffsets() const;

    qreal initialEstimate_ = 44;
    qreal measuredSum_ = 0;
    QList<QUuid> ids_;
    QHash<QUuid, qsizetype> rowById_;
    QHash<QUuid, qreal> measured_;
    mutable QList<qreal> offsets_; // offsets_[i] is the top of row i; one more entry holds the total
    mutable bool offsetsValid_ = false;
};
