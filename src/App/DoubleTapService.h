#pragma once

#include "Model/AppSettings.h"
#include "Platform/Desktop/ModifierTapSource.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Calls onDoubleTap when the chosen modifier is pressed twice, alone, less
// than 0.4 s apart. The counting depends only on the modifier flags and the
// time of each change, so tests drive handleFlagsChanged directly.
class DoubleTapService : public QObject {
    Q_OBJECT
public:
    static constexpr double doubleTapThreshold = 0.4;

    // source watches the session's modifiers; the service does not own it.
    DoubleTapService(ModifierTapSource* source, std::function<void()> onDoubleTap, QObject* parent = nullptr);
    ~DoubleTapService() override;

    bool start();
    void stop();
    bool isRunning() const { return running_; }

    // flags: ModifierTapSource::ModifierFlags bits; nowSeconds: continuous time.
    void handleFlagsChanged(std::uint64_t flags, double nowSeconds);

    AppSettings::DoubleTapModifier targetModifier = AppSettings::DoubleTapModifier::option;
    double lastModifierDownTime = 0;
    int tapCount = 0;
    bool isModifierDown = false;

    static std::uint64_t flagBit(AppSettings::DoubleTapModifier modifier);
    static std::uint64_t otherModifiers(AppSettings::DoubleTapModifier modifier);

private:
    void onSourceFlags(std::uint64_t flags);

    QPointer<ModifierTapSource> source_;
    std::function<void()> onDoubleTap_;
    bool running_ = false;
};
