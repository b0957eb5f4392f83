#pragma once

#include <QObject>

// Tells when a menu of the application opens and when the last open one
// closes (context menus, the search bar's menu), by watching QMenu show and
// hide events. Observers connect to its signals; the filter is installed on
// the application while anyone holds a watch. The panel has one, which
// every column's wheel monitor shares.
class ApplicationMenuTracker : public QObject {
    Q_OBJECT

public:
    void addWatcher();
    void removeWatcher();
    bool isTracking() const { return openMenus_ > 0; }

signals:
    void trackingBegan();
    void trackingEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int watchers_ = 0;
    int openMenus_ = 0;
};
