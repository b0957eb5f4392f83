#pragma once

#include <QPointF>

#include <optional>

// A press on the search bar's overlay: a move of more than 3 pt from the
// press starts one window drag; a release without a drag is a click.
class WindowDragGesture {
public:
    static constexpr double dragThreshold = 3;

    void press(const QPointF& pointInWindow);
    // True exactly once per press: when the window drag is to start now.
    bool drag(const QPointF& pointInWindow);
    // True when the press ends as a click (no window drag started).
    bool release();

    bool isPressed() const { return mouseDownLocation_.has_value(); }
    bool isDragging() const { return isDragging_; }

private:
    std::optional<QPointF> mouseDownLocation_;
    bool isDragging_ = false;
};
