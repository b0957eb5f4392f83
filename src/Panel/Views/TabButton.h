#pragma once

#include <QAbstractButton>

// One tab of the tab strip: its title at natural width, on a rounded fill
// that marks the selected tab and the one under the pointer.
class TabButton : public QAbstractButton {
    Q_OBJECT
public:
    TabButton(const QString& title, bool isSelected, bool isDark, QWidget* parent = nullptr);

    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);
    void setDark(bool dark);
    // The fill for a state: selected white/black at 5 %, hovered white at 5 %
    // or black at 2.5 %, else clear.
    static QColor fillColor(bool isSelected, bool isHovering, bool isDark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool isSelected_;
    bool isDark_;
    bool isHovering_ = false;
    static constexpr int horizontalPadding = 8;
};
