/*
 * Refuses chords while unavailable, leaving no record; otherwise the chord is already in posted
 * when onPost runs.
 */
#include "support/FakeKeyEventPoster.h"

FakeKeyEventPoster::FakeKeyEventPoster()
{
    KeyEventPoster::setShared(this);
}

FakeKeyEventPoster::~FakeKeyEventPoster()
{
    KeyEventPoster::setShared(nullptr);
}

bool FakeKeyEventPoster::post(Chord chord)
{
    if (!available)
        return false;
    posted.push_back(chord);
    if (onPost)
        onPost(chord);
    return true;
}
