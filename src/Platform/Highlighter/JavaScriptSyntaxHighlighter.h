#pragma once

#include "Platform/Highlighter/SyntaxHighlighter.h"

#include <memory>

class HighlightJsContext;
class SerialExecutor;

// The syntax highlighter on Linux: highlight.js in a JavaScriptCore process
// of its own, created on the first highlight. Every instance's work runs on one shared
// executor thread, one job at a time; the GUI thread never waits for it.
class JavaScriptSyntaxHighlighter final : public SyntaxHighlighter {
public:
    JavaScriptSyntaxHighlighter();
    // Releases the context on the executor after the jobs already queued.
    ~JavaScriptSyntaxHighlighter() override;

    QFuture<std::optional<HighlightResult>> highlight(
        const QString& text, const std::optional<QString>& language, const HighlightColorSet& colors) override;
    QFuture<QStringList> languageNames() override;
    // Whether the engine has been started (by a highlight).
    QFuture<bool> hasStartedEngine();

private:
    static SerialExecutor& executor();

    std::shared_ptr<HighlightJsContext> context_;
};
