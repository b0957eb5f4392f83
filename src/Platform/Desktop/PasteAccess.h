#pragma once

// Whether this program may type the paste keystroke into other windows. On
// X11 there is no permission to grant: it may whenever the X server offers
// synthetic keystrokes (the XTest extension).
namespace PasteAccess {
bool isTrusted();
} // namespace PasteAccess
