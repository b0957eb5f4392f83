#pragma once

#include "Platform/Desktop/WindowHints.h"

#include <chrono>
#include <memory>
#include <optional>

// EWMH hints over Qt's own xcb connection: before the window is mapped the
// _NET_WM_STATE atoms (SKIP_TASKBAR, SKIP_PAGER, ABOVE) and _NET_WM_DESKTOP
// (all desktops) are written as properties, which Qt keeps when it maps
// the window; on a mapped window the same requests go to the window
// manager as client messages. The move is Qt's _NET_WM_MOVERESIZE, asked
// only while the server has the first pointer button down.
class X11WindowHints final : public WindowHints {
    Q_OBJECT
public:
    X11WindowHints();
    ~X11WindowHints() override;

    bool applyFloatingPanel(QWindow& window) override;
    bool startSystemMove(QWindow& window) override;
    // The _NET_WM_CM_S<screen> selection has an owner. The first question
    // asks the server and starts following the selection's owner (XFixes
    // events on Qt's connection, which tell of every new owner); a change
    // of the answer is signalled. Without XFixes an answer is kept for
    // compositingAnswerAge and then asked again.
    bool isCompositing() override;
    // The SHAPE extension's bounding shape, sent as one bitmap.
    bool setWindowShape(QWindow& window, const QImage& shape) override;
    // Where the window's origin lies on the root window.
    std::optional<QPoint> screenPosition(QWindow& window) const override;

    static constexpr std::chrono::milliseconds compositingAnswerAge{250};

private:
    class CompositorWatch;

    void setCompositing(bool compositing);

    bool compositing_ = false;
    std::optional<std::chrono::steady_clock::time_point> compositingAskedAt_;
    std::unique_ptr<CompositorWatch> watch_;
};
