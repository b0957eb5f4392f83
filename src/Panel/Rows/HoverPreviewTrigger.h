#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

class Clock;

// When a hovered row opens its preview: after a settle of 0.075 s the hover
// clock starts; the preview opens once 1.425 s have passed, or at the first
// check while Alt (the other platform's Option) is held. A preview opened
// with Alt lasts while the key is held: releasing it fades the preview out,
// pressing it again brings it back. Checks run every 0.05 s on the shared
// clock given; every hover change starts again from the settle. Main thread only.
class HoverPreviewTrigger {
public:
    static constexpr std::chrono::milliseconds settleTime{75};
    static constexpr std::chrono::milliseconds pollInterval{50};
    static constexpr std::chrono::milliseconds hoverDelay{1425};

    struct Hooks {
        std::function<bool()> isHistoryToggling;
        std::function<bool()> inLiveResize;
        std::function<bool()> isAnyItemDragging;
        std::function<bool()> isKeyboardNavigating;
        std::function<bool()> isAltHeld;
        std::function<void()> open;
        // The preview window's hide with its fade, and its delayed hide.
        std::function<void()> hideAnimated;
        std::function<void()> scheduleHide;
    };

    HoverPreviewTrigger(Clock& clock, Hooks hooks);
    ~HoverPreviewTrigger();
    HoverPreviewTrigger(const HoverPreviewTrigger&) = delete;
    HoverPreviewTrigger& operator=(const HoverPreviewTrigger&) = delete;

    // The row's hovered value changed.
    void handleHoverChange(bool hovered);
    // Stops a waiting or Alt-following task (the preview itself is left alone).
    void cancel();
    bool isRunning() const { return timer_ != 0; }

private:
    enum class Phase { settle, waiting, optionHeld, optionReleased };

    void schedule(std::chrono::milliseconds delay);
    void step();
    static bool ask(const std::function<bool()>& question) { return question && question(); }
    static void call(const std::function<void()>& action)
    {
        if (action)
            action();
    }

    Clock& clock_;
    Hooks hooks_;
    Phase phase_ = Phase::settle;
    std::chrono::milliseconds start_{0};
    std::uint64_t timer_ = 0;
};
