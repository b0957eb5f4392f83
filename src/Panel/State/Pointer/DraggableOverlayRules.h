#pragma once

#include <QString>

// The width at the trailing end of the search bar's drag overlay that lets
// clicks through to the controls beneath: the pin button (wider while
// pinned) and, when shown, the clear button.
double draggableOverlayPassThroughWidth(bool isPinned, bool showClearButton);

// The caret position after the last character of text, in UTF-16 units;
// requested is where the caller would put it (the text's length as another
// string reported it). Clamped to the text and never between the two
// halves of a surrogate pair.
qsizetype caretPositionAtEnd(const QString& text, qsizetype requested);
