#pragma once

#include "Panel/State/Pointer/WindowDragGesture.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class WindowHints;

// Lies over the search bar: dragging it moves the panel window, a click on
// it focuses the editable text field beneath the click with the caret after
// the last character, and its trailing part (the pin and clear buttons)
// lets clicks through to the controls beneath.
class DraggableOverlay : public QWidget {
    Q_OBJECT

public:
    explicit DraggableOverlay(WindowHints& hints, QWidget* parent = nullptr);

    void setShowClearButton(bool show);
    void setIsPinned(bool pinned);
    // Runs after the caret was placed (the search field colours its caret).
    void setCaretPlacedHandler(std::function<void(QLineEdit*)> handler) { caretPlacedHandler_ = std::move(handler); }

    // The front-most editable line edit under point (in view's coordinates),
    // searching children from the top of the stack down; hidden ones count.
    static QLineEdit* findEditableTextField(QWidget* view, const QPoint& point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePassThrough();
    void focusFieldUnder(const QPoint& point);

    WindowHints& hints_;
    WindowDragGesture gesture_;
    bool showClearButton_ = false;
    bool isPinned_ = false;
    std::function<void(QLineEdit*)> caretPlacedHandler_;
};
