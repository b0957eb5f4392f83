/*
 * Recognises a double tap of one modifier from the flag and key events of a ModifierTapSource.
 * Flag changes are stamped with the clock's uptime and counted as presses in handleFlagsChanged,
 * while other keys spoil the press in progress. The second clean release queues the callback.
 * start connects the source, and stop disconnects it and clears the tap state.
 */
#include "App/DoubleTapService.h"

#include "Platform/Core/Clock.h"

#include <QTimer>

namespace {
constexpr std::uint64_t allModifiers =
    (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier).toInt();
}

DoubleTapService::DoubleTapService(ModifierTapSource* source, const AppSettings& settings, const Clock& clock,
    std::function<void()> onDoubleTap, QObject* parent)
    : QObject(parent)
    , source_(source)
    , settings_(settings)
    , clock_(clock)
    , onDoubleTap_(std::move(onDoubleTap))
{
}

DoubleTapService::~DoubleTapService()
{
    stop();
}

std::uint64_t DoubleTapService::flagBit(AppSettings::DoubleTapModifier modifier)
{
    return AppSettings::modifierKey(modifier);
}

std::uint64_t DoubleTapService::otherModifiers(AppSettings::DoubleTapModifier modifier)
{
    return allModifiers & ~flagBit(modifier);
}

bool DoubleTapService::start()
{
    if (running_)
        return true;
    // The chosen modifier is refreshed from the settings after start returns,
    // whatever the outcome.
    QTimer::singleShot(0, this, [this] { targetModifier = settings_.doubleTapModifier(); });
    // Signals are connected only after the source has started, so a failed start leaves nothing to
    // undo and can simply be tried again.
    if (!source_ || !source_->start())
        return false;
    connect(source_, &ModifierTapSource::flagsChanged, this, &DoubleTapService::onSourceFlags);
    connect(source_, &ModifierTapSource::otherKeyPressed, this, &DoubleTapService::handleOtherKeyPressed);
    running_ = true;
    return true;
}

void DoubleTapService::stop()
{
    if (running_ && source_) {
        disconnect(source_, &ModifierTapSource::flagsChanged, this, &DoubleTapService::onSourceFlags);
        disconnect(source_, &ModifierTapSource::otherKeyPressed, this, &DoubleTapService::handleOtherKeyPressed);
        source_->stop();
    }
    running_ = false;
    lastModifierDownTime = {};
    tapCount = 0;
    isModifierDown = false;
    isPressClean = false;
}

void DoubleTapService::onSourceFlags(std::uint64_t flags)
{
    handleFlagsChanged(flags, clock_.uptime());
}

void DoubleTapService::handleFlagsChanged(std::uint64_t flags, std::chrono::duration<double> now)
{
    // Another modifier held makes this a key combination, so the count starts over.
    if (flags & otherModifiers(targetModifier)) {
        tapCount = 0;
        isModifierDown = false;
        return;
    }
    if (!(flags & flagBit(targetModifier))) {
        // The release ends a tap; the second clean one is the double tap.
        if (isModifierDown && isPressClean && tapCount > 1)
            fireDoubleTap();
        isModifierDown = false;
        return;
    }
    // A further report while the modifier is still held is not a new press.
    if (isModifierDown)
        return;
    isModifierDown = true;
    isPressClean = true;
    // Measured from press to press. With a threshold of 0.3 s, say, presses at 10.0 and 10.2 count
    // as two, while a gap of exactly 0.3 starts again at one.
    if (now - lastModifierDownTime < doubleTapThreshold) {
        ++tapCount;
        lastModifierDownTime = now;
        return;
    }
    tapCount = 1;
    lastModifierDownTime = now;
}

// Typing a capital with Shift as the target sets the count to 0, so a quick Shift tap right after
// it counts as the first.
void DoubleTapService::handleOtherKeyPressed()
{
    // A key between the taps (the modifier released) changes nothing.
    if (!isModifierDown)
        return;
    isPressClean = false;
    tapCount = 0;
}

// The reset makes the next press a first tap again: three quick taps fire once, four fire twice.
void DoubleTapService::fireDoubleTap()
{
    lastModifierDownTime = {};
    tapCount = 0;
    // Never inside the event delivery: the owner may stop or drop us.
    QTimer::singleShot(0, this, [this] {
        if (onDoubleTap_)
            onDoubleTap_();
    });
}
