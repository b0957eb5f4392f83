#pragma once

#include <QObject>

// The progress of the history-column toggle for the views that fade with
// it. The panel's services own one; notifies only on a real change. Main
// thread only.
class HistoryToggleFades : public QObject {
    Q_OBJECT
    Q_PROPERTY(double toggleProgress READ toggleProgress WRITE setToggleProgress NOTIFY toggleProgressChanged)
    Q_PROPERTY(double searchBarOpacity READ searchBarOpacity WRITE setSearchBarOpacity NOTIFY searchBarOpacityChanged)

public:
    HistoryToggleFades() = default;

    double toggleProgress() const { return toggleProgress_; }
    void setToggleProgress(double value);
    double searchBarOpacity() const { return searchBarOpacity_; }
    void setSearchBarOpacity(double value);

signals:
    void toggleProgressChanged(double value);
    void searchBarOpacityChanged(double value);

private:
    double toggleProgress_ = 0;
    double searchBarOpacity_ = 1;
};
