#pragma once

#include <QWidget>

// The capsule "Panel will open near cursor." that the panel window shows for
// a few seconds when the user drags the panel narrow enough for the compact
// form. Laid out at its natural size.
class CompactHintBadge : public QWidget {
    Q_OBJECT
public:
    explicit CompactHintBadge(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    static QString text();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;
};
