#pragma once

#include <QObject>

// Whether Ctrl is held while the panel has focus, so rows and tiles show
// their number badges. The panel's services own one; notifies only on a real
// change. Main thread only.
class NumberShortcutBadges : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isCommandHeld READ isCommandHeld WRITE setIsCommandHeld NOTIFY isCommandHeldChanged)

public:
    NumberShortcutBadges() = default;

    bool isCommandHeld() const { return isCommandHeld_; }
    void setIsCommandHeld(bool value);

signals:
    void isCommandHeldChanged(bool value);

private:
    bool isCommandHeld_ = false;
};
