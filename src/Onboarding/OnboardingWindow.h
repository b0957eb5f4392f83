#pragma once

// What the shell needs of the first-run window. The onboarding fills it in.
class OnboardingWindow {
public:
    virtual ~OnboardingWindow() = default;

    // Builds the window once and shows it on the screen under the pointer.
    virtual void show() = 0;
    virtual bool hasWindow() const = 0;
    // The window has the keyboard.
    virtual bool isActive() const { return false; }
    // Activates the window and brings it in front of the others.
    virtual void bringToFront() = 0;
};
