#pragma once

#include "Platform/Core/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// Lets go of something kept for reuse (an engine, a model) once it has gone
// unused for a quiet time: each use restarts the count, and when the quiet
// time has passed since the last use the release step runs once, on the
// main thread, by a timer on the shared Clock. The next use after a release
// counts again. Uses may be noted from any thread.
class QuietTimeRelease final : public QObject {
    Q_OBJECT
public:
    // How long the highlighter's engine and the detection models are kept
    // after their last use: a burst of copies (taken at least 0.25 s apart,
    // code and prose among pictures and links) keeps them, and some 20 MB
    // are given back within seconds of the burst's end. Making them again
    // costs their own threads ~80 ms, ~1 ms and ~1.5 ms.
    static constexpr std::chrono::seconds afterBurst{3};

    // Lives on the main thread wherever it is created.
    QuietTimeRelease(std::chrono::milliseconds quietTime, std::function<void()> release);
    ~QuietTimeRelease() override;

    // A use now. From another thread it is handed to the main thread and
    // counts when that thread takes it.
    void noteUse();
    // Whether a release is pending (a use since the last release).
    bool isPending() const { return timer_.has_value(); }

private:
    void noteUseHere();
    void timerFired();

    std::chrono::milliseconds quietTime_;
    std::function<void()> release_;
    std::chrono::milliseconds lastUse_{0};
    std::optional<Clock::TimerId> timer_;
};
