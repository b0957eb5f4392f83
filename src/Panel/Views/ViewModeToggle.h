#pragma once

#include <QAbstractButton>

// The list/grid toggle of the tab strip: it shows the mode a click switches
// to (a bulleted list while the column is a grid, a 2 x 2 grid otherwise).
class ViewModeToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit ViewModeToggle(QWidget* parent = nullptr);

    void setOffersList(bool offersList);
    bool offersList() const { return offersList_; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool offersList_ = false;
    bool isHovering_ = false;
};
