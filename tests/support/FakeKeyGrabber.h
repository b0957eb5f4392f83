#pragma once

#include "Platform/Desktop/KeyGrabber.h"

#include <set>

// A key grabber whose answers the test sets: combinations in taken are held
// by "another program"; held lists what we grab now.
class FakeKeyGrabber final : public KeyGrabber {
public:
    std::set<int> taken;
    std::set<int> held;

    bool grab(QKeyCombination combination) override
    {
        if (taken.count(combination.toCombined()))
            return false;
        held.insert(combination.toCombined());
        return true;
    }
    void ungrab(QKeyCombination combination) override { held.erase(combination.toCombined()); }
    bool holds(QKeyCombination combination) const { return held.count(combination.toCombined()) > 0; }
};
