#pragma once

#include "Platform/Highlighter/AttributedText.h"
#include "Platform/Highlighter/HighlightColorSet.h"

#include <QString>

// Turns the HTML that highlight.js returns (text with HTML entities inside
// nested <span class="hljs-..."> elements) into attributed text coloured by
// a colour set. Entities are decoded and no markup is kept; an unknown tag
// or entity stays in the text as it stands.
class HighlightHtmlReader {
public:
    static AttributedText read(const QString& html, const HighlightColorSet& colors);
};
