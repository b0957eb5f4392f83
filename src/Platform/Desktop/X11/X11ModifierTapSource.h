#pragma once

#include "Platform/Desktop/ModifierTapSource.h"

#include <QSet>

#include <memory>

class QSocketNotifier;
struct _XDisplay;

// Raw key events of the whole X session through the XInput2 extension, read
// on a connection of our own so that no window needs the focus.
class X11ModifierTapSource final : public ModifierTapSource {
    Q_OBJECT
public:
    explicit X11ModifierTapSource(QObject* parent = nullptr);
    ~X11ModifierTapSource() override;

    bool start() override;
    void stop() override;
    bool isRunning() const override { return display_ != nullptr; }

private:
    void readEvents();
    std::uint64_t flagForKeycode(unsigned keycode) const;
    std::uint64_t currentFlags() const;

    _XDisplay* display_ = nullptr;
    int xiOpcode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    QSet<unsigned> heldModifierKeys_;
};
