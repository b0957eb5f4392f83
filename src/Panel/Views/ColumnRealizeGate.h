#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ColumnRealizedFlag;

// Holds one column of the panel: its content while the column is realised
// (or forced to show, as the column in front is), and otherwise nothing at
// all, a transparent placeholder that fills the same frame. The content is
// built when the flag turns on and dropped when it turns off; releaseContent,
// when given, sees the content just before it is dropped.
class ColumnRealizeGate : public QWidget {
    Q_OBJECT

public:
    using ReleaseContent = std::function<void(QWidget* content)>;

    ColumnRealizeGate(ColumnRealizedFlag* flag, std::function<QWidget*()> makeContent, QWidget* parent = nullptr,
        ReleaseContent releaseContent = {});

    // While forced the flag is not consulted.
    void setForce(bool force);
    bool force() const { return force_; }
    // The built content, or null while the placeholder shows.
    QWidget* content() const { return content_; }

private:
    void refresh();

    QPointer<ColumnRealizedFlag> flag_;
    std::function<QWidget*()> makeContent_;
    ReleaseContent releaseContent_;
    QPointer<QWidget> content_;
    bool force_ = false;
};
