#pragma once

#include "Panel/Rows/FrameState.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class LabelEditState;
class QMenu;
class QWidget;

// Watches one row or tile: opens the item's context menu, built fresh, on a
// right click (none while a label is edited), with the text field that had
// the keyboard given it back afterwards; reports the item's rectangle on the
// screen through its FrameState; and while the item is hovered, checks the
// pointer every 0.1 s and reports when it is more than 15 outside the item.
// Left clicks, drags and wheel events pass through untouched.
class RowEventCatcher : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds pollInterval{100};
    static constexpr int leaveMargin = 15;

    // No menu opens while labelEdits tells of a label edit.
    RowEventCatcher(QWidget* view, LabelEditState& labelEdits);

    void setMenuBuilder(std::function<QMenu*()> builder) { menuBuilder_ = std::move(builder); }
    void setOnMouseLeave(std::function<void()> onLeave) { onMouseLeave_ = std::move(onLeave); }
    void setFrameState(const std::shared_ptr<FrameState>& state);
    void setIsHovering(bool hovering);
    bool isPolling() const { return poll_.isActive(); }

    // The item menu open over the panel, if any (the panel closes it when it hides).
    static QMenu* activeMenu();
    // Shows an item view's menu at the pointer, owned by no view and deleted
    // when it closes; it is the active menu while it is open.
    static void popUp(QMenu* menu, const QPoint& globalPos);

    // The view's rectangle on the screen; nullopt when it is gone or shows in no window.
    std::optional<QRectF> screenFrame() const;
    // One leave check, as the poll runs it.
    void checkPointer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateTracking();
    void showContextMenu(const QPoint& globalPos);

    QPointer<QWidget> view_;
    LabelEditState& labelEdits_;
    std::function<QMenu*()> menuBuilder_;
    std::function<void()> onMouseLeave_;
    std::shared_ptr<FrameState> frameState_;
    bool isHovering_ = false;
    QTimer poll_;
};
