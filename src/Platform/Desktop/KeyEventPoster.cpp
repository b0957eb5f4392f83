/*
 * Chooses the process-wide poster: an installed one comes first, else an X11 poster built on first
 * need.
 */
#include "Platform/Desktop/KeyEventPoster.h"

#include "Platform/Desktop/X11/X11KeyEventPoster.h"

namespace {
// Not owned; null selects the X11 poster.
KeyEventPoster* installed = nullptr;
} // namespace

KeyEventPoster& KeyEventPoster::shared()
{
    if (installed)
        return *installed;
    static X11KeyEventPoster poster;
    return poster;
}

void KeyEventPoster::setShared(KeyEventPoster* poster)
{
    installed = poster;
}
