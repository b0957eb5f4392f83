#pragma once

#include "Platform/Desktop/InputSources.h"

#include <vector>

// Input sources with answers set by the test; records the combinations asked about.
class FakeInputSources final : public InputSources {
public:
    std::optional<int> layouts = 1;
    std::optional<bool> taken = false;
    mutable std::vector<QKeyCombination> asked;

    std::optional<int> keyboardLayoutCount() const override { return layouts; }
    std::optional<bool> isKeyCombinationTaken(QKeyCombination combination) const override
    {
        asked.push_back(combination);
        return taken;
    }
};
