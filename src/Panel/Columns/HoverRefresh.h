#pragma once

#include <chrono>

class Clock;
class QWidget;

// Hands the window of a view a pointer move at the pointer's place, taken
// outside the event stream, so that hover selection finds the item that now
// lies under a resting pointer (after a pin moved or new items arrived).
namespace HoverRefresh {

constexpr std::chrono::milliseconds delay{250};

void refresh(QWidget* inWindow);
// The same after delay, while the view still exists.
void refreshLater(QWidget* inWindow, Clock& clock);

} // namespace HoverRefresh
