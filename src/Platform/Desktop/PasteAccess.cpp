/*
 * Asks the shared key poster on each call and remembers nothing.
 */
#include "Platform/Desktop/PasteAccess.h"

#include "Platform/Desktop/KeyEventPoster.h"

bool PasteAccess::isTrusted()
{
    return KeyEventPoster::shared().isAvailable();
}
