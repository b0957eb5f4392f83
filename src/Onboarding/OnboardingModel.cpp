/*
 * Moves the page index and signals what changed; the direction goes out before the index, so a
 * slot on indexChanged already reads the new direction.
 */
#include "Onboarding/OnboardingModel.h"

#include "Onboarding/OnboardingPage.h"

#include <algorithm>

void OnboardingModel::stepBy(int delta)
{
    const int target = std::clamp(index_ + delta, 0, OnboardingPage::count - 1);
    if (target == index_)
        return;
    const int direction = delta < 0 ? -1 : 1;
    if (direction != direction_) {
        direction_ = direction;
        emit directionChanged(direction_);
    }
    index_ = target;
    emit indexChanged(index_);
}
