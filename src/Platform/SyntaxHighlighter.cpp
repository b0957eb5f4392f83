/*
 * Gives callers the JavaScript highlighter behind the general interface.
 */
#include "Platform/SyntaxHighlighter.h"

#include "Platform/JavaScriptSyntaxHighlighter.h"

std::unique_ptr<SyntaxHighlighter> SyntaxHighlighter::create()
{
    return std::make_unique<JavaScriptSyntaxHighlighter>();
}
