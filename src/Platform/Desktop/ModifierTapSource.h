#pragma once

#include <QObject>

#include <cstdint>

// Session-wide modifier-key changes, whichever window has the focus.
// flagsChanged(flags) carries the modifiers held after each press or release
// of a modifier key, as Qt::KeyboardModifier bits (Qt::MetaModifier for the
// Super key, as Qt names it on X11); otherKeyPressed() tells that an
// ordinary key went down (which key is not reported).
class ModifierTapSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts watching; false when the session's input cannot be observed.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

signals:
    void flagsChanged(std::uint64_t flags);
    void otherKeyPressed();
};
