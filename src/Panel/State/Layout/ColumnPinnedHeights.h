#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

// The measured height of one column's pinned section, per mode, kept in the
// panel's registry so that a column built again for the same title finds it.
// Heights belong to the column instance (owner) that recorded them. Main
// thread only.
class ColumnPinnedHeights : public QObject {
    Q_OBJECT

public:
    std::optional<double> list() const { return list_; }
    std::optional<double> grid() const { return grid_; }
    std::optional<QUuid> owner() const { return owner_; }

    // The recorded height of the mode, only for the owner that recorded it.
    std::optional<double> height(bool grid, const QUuid& owner) const;
    // Records a height; a new owner first drops both heights without notifying.
    void record(double height, bool grid, const QUuid& owner);

    // Kept for the column's deletion animation; not observed.
    std::optional<QDateTime> lastAnimatedDeletion() const { return lastAnimatedDeletion_; }
    void setLastAnimatedDeletion(const std::optional<QDateTime>& value) { lastAnimatedDeletion_ = value; }

signals:
    void listChanged();
    void gridChanged();

private:
    friend class ColumnPinnedHeightRegistry;
    ColumnPinnedHeights() = default;

    std::optional<double> list_;
    std::optional<double> grid_;
    std::optional<QUuid> owner_;
    std::optional<QDateTime> lastAnimatedDeletion_;
};

// The pinned-section heights of the panel's columns, one object per column
// title. The panel has one for as long as it runs.
class ColumnPinnedHeightRegistry {
public:
    // The object for a title, created empty on first request; the registry
    // never removes one.
    ColumnPinnedHeights* forColumn(const QString& title);

private:
    QHash<QString, std::shared_ptr<ColumnPinnedHeights>> heights_;
};
