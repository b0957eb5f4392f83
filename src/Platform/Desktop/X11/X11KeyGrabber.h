#pragma once

#include "Platform/Desktop/KeyGrabber.h"

#include <QList>

#include <cstdint>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

// Key grabs on the X root window, on a connection of our own so that they
// work whatever Qt platform the program runs on. Each combination is grabbed
// also with Caps Lock and Num Lock on, which X counts as modifiers.
class X11KeyGrabber final : public KeyGrabber {
    Q_OBJECT
public:
    explicit X11KeyGrabber(QObject* parent = nullptr);
    ~X11KeyGrabber() override;

    bool grab(QKeyCombination combination) override;
    void ungrab(QKeyCombination combination) override;

private:
    struct Grab {
        QKeyCombination combination;
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };

    bool connectDisplay();
    void readEvents();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    QList<Grab> grabs_;
};
