#pragma once

#include <QObject>

#include <cstdint>

// Session-wide modifier-key changes, whichever window has the focus.
// flagsChanged(flags) carries the modifiers held after each press or release
// of a modifier key, as ModifierFlags bits; otherKeyPressed() tells that an
// ordinary key went down (which key is not reported).
class ModifierTapSource : public QObject {
    Q_OBJECT
public:
    // Modifier bits. Key roles: "command" is the Ctrl key, "control" the
    // Super (Meta) key, "option" the Alt key.
    enum ModifierFlags : std::uint64_t {
        shiftFlag = 0x20000,
        controlFlag = 0x40000,
        optionFlag = 0x80000,
        commandFlag = 0x100000,
    };

    using QObject::QObject;

    // Starts watching; false when the session's input cannot be observed.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

signals:
    void flagsChanged(std::uint64_t flags);
    void otherKeyPressed();
};
