#pragma once

#include <QObject>
#include <QUuid>

// The item being dragged out of the panel and where the last drop ended;
// the columns read it, only the drag coordinator writes it. A setter given
// the stored value notifies nobody. Main thread only.
class ItemDragState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid draggingItemID READ draggingItemID NOTIFY draggingItemIDChanged)
    Q_PROPERTY(bool lastDropWasInsidePanel READ lastDropWasInsidePanel NOTIFY lastDropWasInsidePanelChanged)
public:
    // Null while no drag runs.
    QUuid draggingItemID() const { return draggingItemID_; }
    bool isDragging() const { return !draggingItemID_.isNull(); }
    // False while a drag runs.
    bool lastDropWasInsidePanel() const { return lastDropWasInsidePanel_; }

    void setDraggingItemID(const QUuid& id);
    void setLastDropWasInsidePanel(bool inside);

signals:
    void draggingItemIDChanged();
    void lastDropWasInsidePanelChanged();

private:
    QUuid draggingItemID_;
    bool lastDropWasInsidePanel_ = false;
};
