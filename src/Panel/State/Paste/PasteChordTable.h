#pragma once

#include "Platform/Desktop/ActiveWindow.h"
#include "Platform/Desktop/KeyEventPoster.h"

// The paste keystroke a window takes, from its WM_CLASS: Ctrl+V in general;
// Ctrl+Shift+V in terminal emulators, where Ctrl+V is a control character;
// Shift+Insert in the terminals whose default keys paste only the PRIMARY
// selection (xterm, URxvt), which the paste then offers the item in too.
namespace PasteChordTable {
KeyEventPoster::Chord chordFor(const ActiveWindow::Info& window);
// Whether the chord pastes the PRIMARY selection rather than the clipboard.
bool pastesPrimarySelection(KeyEventPoster::Chord chord);
} // namespace PasteChordTable
