#pragma once

#include <QLabel>

// The panel's toast: its text on a faint rounded pill of its own, painted
// over whatever lies under it (the columns paint the panel's background
// themselves, so nothing below them shows through).
class ToastLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
