#pragma once

#include "Platform/Highlighter/AttributedText.h"
#include "Platform/Highlighter/HighlightColorSet.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What one highlight produced: the attributed text, the language it was
// highlighted as and the highlighter's relevance score for that language.
struct HighlightResult {
    AttributedText text;
    QString language;
    int relevance = 0;
};

// The syntax highlighter: highlights text for a named language or with
// automatic language detection. Work runs off the calling thread; each
// future finishes with the result, or with nothing when highlighting failed
// (an unknown language, an engine that cannot start, an error in the engine).
// Futures are meant to be continued on the main thread with .then(context, ...).
class SyntaxHighlighter {
public:
    virtual ~SyntaxHighlighter() = default;

    // Highlights text as the given language, or detects the language when
    // language is empty. Colours come from the given colour set.
    virtual QFuture<std::optional<HighlightResult>> highlight(
        const QString& text, const std::optional<QString>& language, const HighlightColorSet& colors) = 0;
    // The names of the languages the highlighter has a grammar for; knowing
    // them starts no engine.
    virtual QFuture<QStringList> languageNames() = 0;

    // A new instance of the real highlighter (highlight.js in JavaScriptCore).
    // Its engine starts on the first highlight and stops when the instance is
    // destroyed.
    static std::unique_ptr<SyntaxHighlighter> create();
};
