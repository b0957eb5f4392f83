#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class WindowHints;

// The first-run window itself: whichever of its widgets has the focus, the
// arrow keys page, Escape does nothing and Return presses the forward button;
// every left press anywhere in it is reported before it is delivered, and
// dragging its background moves it.
class OnboardingWindowWidget : public QWidget {
    Q_OBJECT
public:
    // Dragging the background asks the window manager through hints.
    explicit OnboardingWindowWidget(WindowHints& hints, QWidget* parent = nullptr);
    ~OnboardingWindowWidget() override;

    std::function<void()> onMouseDown;
    std::function<void(int delta)> onPage;
    std::function<void()> onReturn;
    std::function<void()> onClose;
    std::function<void()> onActivate;

    // Whether a press on widget (one of ours) is on the window's background.
    static bool isBackground(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool handleKey(const QKeyEvent& event);

    WindowHints& hints_;
    // Where a left press on the background went down, until it moves the window or is released.
    std::optional<QPointF> dragFrom_;
};
