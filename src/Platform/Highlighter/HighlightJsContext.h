#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct OpaqueJSContext;
struct OpaqueJSValue;

// One JavaScriptCore context running highlight.js with all its languages.
// The scripts load on first use. Not thread-safe: one thread at a time
// (the highlighter's executor) uses a context.
class HighlightJsContext {
public:
    struct Output {
        QString html;
        QString language;
        int relevance = 0;
    };

    HighlightJsContext();
    ~HighlightJsContext();
    HighlightJsContext(const HighlightJsContext&) = delete;
    HighlightJsContext& operator=(const HighlightJsContext&) = delete;

    // Highlights code as the named language, or detects the language when
    // language is empty. Nothing when the engine cannot start or
    // highlight.js throws (an unknown language, among others).
    std::optional<Output> highlight(const QString& code, const std::optional<QString>& language);
    // The registered language names; empty when the engine cannot start.
    QStringList languageNames();

private:
    bool start();
    bool evaluate(const QString& script, const QString& sourceName, const OpaqueJSValue** result = nullptr);

    OpaqueJSContext* context_ = nullptr;
    const OpaqueJSValue* highlightFunction_ = nullptr;
    bool started_ = false;
};
