#pragma once

#include "Platform/Desktop/KeyEventPoster.h"

#include <functional>
#include <vector>

// Records the chords posted; installs itself as KeyEventPoster::shared() for
// its lifetime. onPost runs for each posted chord (to let a test's target
// read the clipboard at keystroke time).
class FakeKeyEventPoster final : public KeyEventPoster {
public:
    FakeKeyEventPoster();
    ~FakeKeyEventPoster() override;

    bool isAvailable() const override { return available; }
    bool post(Chord chord) override;

    bool available = true;
    std::vector<Chord> posted;
    std::function<void(Chord)> onPost;
};
