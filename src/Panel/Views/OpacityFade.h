#pragma once

#include <chrono>

class QWidget;

// The opacity transition of a view that is inserted or removed (the update
// banner): 0.25 s, ease-in-out. Without animation (on battery power) the
// change is immediate.
namespace OpacityFade {

inline constexpr std::chrono::milliseconds duration{250};

// Shows widget, fading it in.
void fadeIn(QWidget* widget, bool animated);
// Fades widget out and deletes it; hidden from input at once.
void fadeOutAndDelete(QWidget* widget, bool animated);

} // namespace OpacityFade
