#pragma once

#include "Platform/Highlighter/HighlightColorSet.h"

#include <QString>

// Reads the colour set of a highlight.js style sheet. It understands what
// those sheets use: rules with class selectors (compound and descendant),
// the ".hljs" base block, and the properties color, background(-color),
// font-weight and font-style. Selectors naming elements, pseudo-classes or
// other combinators, and @-blocks such as high-contrast media queries, are
// skipped; so is any value it cannot read.
class CssThemeReader {
public:
    static HighlightColorSet read(const QString& css);
};
