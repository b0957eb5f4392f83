#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class JavaScriptEngine;

// One JavaScript context running highlight.js; the engine's process is
// started when the context starts and ends with the context. The core script loads on
// first use; a language's grammar (with the grammars it embeds) is
// registered the first time that language is asked for, and every grammar
// only when a language is to be detected, since detection weighs them all.
// Not thread-safe: one thread at a time (the highlighter's executor) uses a
// context.
class HighlightJsContext {
public:
    enum class Grammars {
        onDemand, // registered as languages are asked for
        all, // every grammar at start
    };

    struct Output {
        QString html;
        QString language;
        int relevance = 0;
    };

    explicit HighlightJsContext(Grammars grammars = Grammars::onDemand);
    ~HighlightJsContext();
    HighlightJsContext(const HighlightJsContext&) = delete;
    HighlightJsContext& operator=(const HighlightJsContext&) = delete;

    // Highlights code as the named language, or detects the language when
    // language is empty. Nothing when the engine cannot start or
    // highlight.js throws (an unknown language, among others).
    std::optional<Output> highlight(const QString& code, const std::optional<QString>& language);
    // Every registered language id and alias (lower case) -> the id of the
    // language highlight.js resolves it to.
    QHash<QString, QString> registeredNames();
    // Whether the engine has been started (by a highlight or registeredNames()).
    bool isStarted() const { return started_; }
    // The grammar scripts registered so far.
    int registeredScriptCount() const { return int(registeredScripts_.size()); }

private:
    bool start();
    bool evaluate(const QString& script, const QString& sourceName);
    void registerScripts(const QStringList& paths);

    std::unique_ptr<JavaScriptEngine> engine_;
    bool ready_ = false;
    bool started_ = false;
    Grammars grammars_;
    QSet<QString> registeredScripts_;
};
