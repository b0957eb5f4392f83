#pragma once

#include "Model/AppSettings.h"
#include "Platform/Desktop/ModifierTapSource.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class Clock;

// Calls onDoubleTap when the chosen modifier is tapped twice, alone, with
// the presses less than 0.4 s apart. A tap is a press and release of the
// modifier with no other key pressed in between, so Alt+Tab or Ctrl+C twice
// is no double tap; the call follows the second release. The counting
// depends only on the key events and their times, so tests drive
// handleFlagsChanged and handleOtherKeyPressed directly.
class DoubleTapService : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::duration<double> doubleTapThreshold{0.4};

    // source watches the session's modifiers; the service does not own it.
    // The settings name the modifier; the clock times the presses.
    DoubleTapService(ModifierTapSource* source, const AppSettings& settings, const Clock& clock,
        std::function<void()> onDoubleTap, QObject* parent = nullptr);
    ~DoubleTapService() override;

    bool start();
    void stop();
    bool isRunning() const { return running_; }

    // flags: Qt::KeyboardModifier bits; now: continuous time.
    void handleFlagsChanged(std::uint64_t flags, std::chrono::duration<double> now);
    // An ordinary key went down: the target's press held now is no tap.
    void handleOtherKeyPressed();

    AppSettings::DoubleTapModifier targetModifier = AppSettings::DoubleTapModifier::option;
    std::chrono::duration<double> lastModifierDownTime{};
    int tapCount = 0;
    bool isModifierDown = false;
    // The target's current press has seen no other key so far.
    bool isPressClean = false;

    static std::uint64_t flagBit(AppSettings::DoubleTapModifier modifier);
    static std::uint64_t otherModifiers(AppSettings::DoubleTapModifier modifier);

private:
    void onSourceFlags(std::uint64_t flags);
    void fireDoubleTap();

    QPointer<ModifierTapSource> source_;
    const AppSettings& settings_;
    const Clock& clock_;
    std::function<void()> onDoubleTap_;
    bool running_ = false;
};
