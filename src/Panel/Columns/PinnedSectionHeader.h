#pragma once

#include <QWidget>

#include <functional>

// The clickable "PINS" bar under a column's pinned section. Its chevron
// points up while the section is open and to the side while it is closed,
// where it shows only under the pointer; it turns and fades over 0.25 s. While the panel searches, the bar
// takes no clicks and no hover highlight.
class Transition;

class PinnedSectionHeader : public QWidget {
    Q_OBJECT

public:
    explicit PinnedSectionHeader(QWidget* parent = nullptr);

    void setExpanded(bool expanded);
    void setSearching(bool searching);
    // The chevron then turns at once when the section opens or closes.
    void setSuppressAnimation(bool suppress) { suppressAnimation_ = suppress; }
    void setOnTap(std::function<void()> action) { onTap_ = std::move(action); }
    bool isExpanded() const { return expanded_; }
    bool isHovering() const { return hovering_; }
    // The chevron as drawn now: degrees turned from pointing up, and its opacity.
    qreal chevronTurn() const;
    qreal chevronOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateChevronOpacity();

    Transition* chevronTurn_;
    Transition* chevronOpacity_;
    bool suppressAnimation_ = false;
    bool expanded_ = false;
    bool searching_ = false;
    bool hovering_ = false;
    // The label's line height, measured once per font: the column's layout
    // asks for the bar's height many times a pass.
    mutable int labelHeight_ = -1;
    std::function<void()> onTap_;
};
