#pragma once

#include <QObject>

#include <functional>

// Whether Shift is held right now, for views that change what they show
// while it is. It watches the modifier-key events that reach this
// application (an application-wide event filter); Shift pressed while
// another program has the focus is seen only at the next such event.
class ModifierKeyManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isShiftPressed READ isShiftPressed NOTIFY isShiftPressedChanged)

public:
    using ModifierQuery = std::function<Qt::KeyboardModifiers()>;

    // currentModifiers empty: QGuiApplication::queryKeyboardModifiers().
    explicit ModifierKeyManager(ModifierQuery currentModifiers = {}, QObject* parent = nullptr);
    ~ModifierKeyManager() override;

    // The one instance; it starts monitoring when created.
    static ModifierKeyManager& shared();

    bool isShiftPressed() const { return isShiftPressed_; }
    bool isMonitoring() const { return monitoring_; }
    // Reads the current state and installs the event filter; does nothing
    // when already monitoring.
    void startMonitoring();

signals:
    void isShiftPressedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShiftPressed(bool pressed);

    ModifierQuery currentModifiers_;
    bool isShiftPressed_ = false;
    bool monitoring_ = false;
};
