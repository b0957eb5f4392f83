#pragma once

#include <QKeyCombination>

#include <optional>

// What the desktop's keyboard set-up says about the default way to open the
// panel: how many keyboard layouts the user can switch between, and whether
// a key combination is already taken by the desktop (typically the
// input-method switch key). The X11 implementation is X11InputSources.
class InputSources {
public:
    virtual ~InputSources() = default;

    // The number of selectable keyboard layouts; nullopt when it cannot be read.
    virtual std::optional<int> keyboardLayoutCount() const = 0;
    // Whether another client holds combination as a global key; nullopt when
    // that cannot be examined (no display, say).
    virtual std::optional<bool> isKeyCombinationTaken(QKeyCombination combination) const = 0;
};
