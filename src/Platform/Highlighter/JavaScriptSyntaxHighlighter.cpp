#include "Platform/Highlighter/JavaScriptSyntaxHighlighter.h"

#include "Platform/Highlighter/HighlightHtmlReader.h"
#include "Platform/Highlighter/HighlightJsContext.h"
#include "Platform/Highlighter/HighlightJsGrammars.h"
#include "Platform/Highlighter/HighlightJsResources.h"
#include "Platform/Core/MemoryPressure.h"
#include "Platform/Core/SerialExecutor.h"

#include <QCoreApplication>

JavaScriptSyntaxHighlighter::JavaScriptSyntaxHighlighter()
    : context_(std::make_shared<HighlightJsContext>())
{
}

JavaScriptSyntaxHighlighter::~JavaScriptSyntaxHighlighter()
{
    // Queued jobs hold the context too; the last of them drops it on the
    // executor thread, which ends the engine's process. Then the pages of the
    // scripts sent to it and the heap freed here are given back: an idle
    // program should not keep them resident.
    executor().post([context = std::move(context_)]() mutable {
        context.reset();
        HighlightJsResources::pageOut();
        MemoryPressure::returnFreeHeap();
    });
}

SerialExecutor& JavaScriptSyntaxHighlighter::executor()
{
    // Deliberately never destroyed: a highlighter released during shutdown
    // still needs somewhere to drop its context. When the application object
    // goes, the jobs still queued finish first, so no highlighting runs while
    // the process tears its statics down.
    static SerialExecutor* const shared = [] {
        auto* executor = new SerialExecutor(QStringLiteral("SyntaxHighlighter"));
        qAddPostRoutine([] { JavaScriptSyntaxHighlighter::executor().submit([] {}).waitForFinished(); });
        return executor;
    }();
    return *shared;
}

QFuture<std::optional<HighlightResult>> JavaScriptSyntaxHighlighter::highlight(
    const QString& text, const std::optional<QString>& language, const HighlightColorSet& colors)
{
    return executor().submit([context = context_, text, language, colors]() -> std::optional<HighlightResult> {
        const auto output = context->highlight(text, language);
        if (!output)
            return std::nullopt;
        return HighlightResult{HighlightHtmlReader::read(output->html, colors), output->language, output->relevance};
    });
}

QFuture<QStringList> JavaScriptSyntaxHighlighter::languageNames()
{
    // Read from the grammar scripts, so knowing them starts no engine.
    return executor().submit([] { return HighlightJsGrammars::shared().languageIds(); });
}

QFuture<bool> JavaScriptSyntaxHighlighter::hasStartedEngine()
{
    return executor().submit([context = context_] { return context->isStarted(); });
}
