/*
 * Picks the concrete highlighter, so callers need only the abstract interface.
 */
#include "Platform/Highlighter/SyntaxHighlighter.h"

#include "Platform/Highlighter/JavaScriptSyntaxHighlighter.h"

std::unique_ptr<SyntaxHighlighter> SyntaxHighlighter::create()
{
    return std::make_unique<JavaScriptSyntaxHighlighter>();
}
