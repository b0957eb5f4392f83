#pragma once

#include <QWidget>

#include <functional>

// The first-run window itself: whichever of its widgets has the focus, the
// arrow keys page, Escape does nothing and Return presses the forward button;
// every left press anywhere in it is reported before it is delivered.
class OnboardingWindowWidget : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingWindowWidget(QWidget* parent = nullptr);
    ~OnboardingWindowWidget() override;

    std::function<void()> onMouseDown;
    std::function<void(int delta)> onPage;
    std::function<void()> onReturn;
    std::function<void()> onClose;
    std::function<void()> onActivate;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool handleKey(const QKeyEvent& event);
};
