/*
 * Runs highlight.js in a JavaScript engine held by a helper process and turns its answers into
 * HTML, a language id and a score. The first highlight or name query starts the engine, silences
 * the console, loads the core script and installs the bridge function, in that order. The outcome
 * is remembered, so a context whose start failed stays unusable. Each highlight first registers
 * the grammars it needs, skipping scripts already tried, and then calls the bridge.
 */
#include "Platform/Highlighter/HighlightJsContext.h"

#include "Platform/Highlighter/HighlightJsGrammars.h"
#include "Platform/Highlighter/HighlightJsResources.h"
#include "Platform/Highlighter/JavaScriptEngineProcess.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/ProgramModules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// highlight.js reports unknown languages and grammar errors on the console
// as well as by throwing; the throw is what counts here, so the console is silenced.
const QString quietConsole =
    QStringLiteral("(function () { var quiet = function () {};"
                   " globalThis.console = { log: quiet, info: quiet, warn: quiet, error: quiet, debug: quiet }; })();");

// The text to highlight and the language are passed as arguments, never
// spliced into script source.
const QString bridge =
    QStringLiteral("globalThis.stovaryHighlight = function (code, language) {"
                   "  var result = language ? hljs.highlight(code, { language: language, ignoreIllegals: true })"
                   "                        : hljs.highlightAuto(code);"
                   "  return [result.value, result.language || '', result.relevance || 0];"
                   "};");

// Every registered name -> the id it resolves to (ids win over aliases).
const QString namesScript = QStringLiteral("(function () {"
                                           "  var ids = hljs.listLanguages(), byLanguage = new Map(), names = {};"
                                           "  ids.forEach(function (id) { byLanguage.set(hljs.getLanguage(id), id); });"
                                           "  ids.forEach(function (id) {"
                                           "    names[id] = id;"
                                           "    (hljs.getLanguage(id).aliases || []).forEach(function (alias) {"
                                           "      var name = alias.toLowerCase();"
                                           "      names[name] = byLanguage.get(hljs.getLanguage(name));"
                                           "    });"
                                           "  });"
                                           "  return JSON.stringify(names);"
                                           "})()");

// Must equal the name the bridge script assigns on globalThis, since the call finds the function
// by it.
const QString highlightFunction = QStringLiteral("stovaryHighlight");

// Shared by all contexts in the program, so a missing engine is logged once and not once per
// context.
std::atomic<bool> reportedMissingEngine = false;

std::unique_ptr<JavaScriptEngine> startEngine()
{
    const QString program = ProgramModules::helperPath(QString::fromLatin1(JavaScriptEngineProcess::helperName));
    auto engine = JavaScriptEngineProcess::start(program);
    // The flag is exchanged only after a failure, so a successful start does not use up the one
    // message.
    if (!engine && !reportedMissingEngine.exchange(true))
        Log::system(QStringLiteral("SyntaxHighlighter: the JavaScript engine could not be started: ") + program);
    return engine;
}

} // namespace

HighlightJsContext::HighlightJsContext(Grammars grammars)
    : grammars_(grammars)
{
}

// Defined here because the header only forward-declares JavaScriptEngine, and unique_ptr needs the
// complete type to delete it.
HighlightJsContext::~HighlightJsContext() = default;

bool HighlightJsContext::evaluate(const QString& script, const QString& sourceName)
{
    // Needs a non-null engine_, so it may run only once start() has created one. The script's
    // value is dropped; only success counts.
    return engine_->evaluate(script, sourceName).has_value();
}

bool HighlightJsContext::start()
{
    if (started_)
        return ready_;
    // Set before anything can fail: ready_ is still false then, so later calls return false at
    // once instead of launching the helper again.
    started_ = true;
    engine_ = startEngine();
    if (!engine_)
        return false;
    const QString core = HighlightJsResources::read(QStringLiteral("highlight.min.js"));
    // The console is silenced before the core runs, so that no script can find it missing or
    // noisy.
    if (core.isEmpty() || !evaluate(quietConsole, QStringLiteral("console"))
        || !evaluate(core, QStringLiteral("highlight.min.js"))) {
        Log::system(QStringLiteral("SyntaxHighlighter: highlight.js could not be loaded"));
        return false;
    }
    // Has to follow the core, which defines the hljs object the language scripts register with.
    if (grammars_ == Grammars::all)
        registerScripts(HighlightJsResources::languageScripts());
    ready_ = evaluate(bridge, QStringLiteral("bridge"));
    return ready_;
}

void HighlightJsContext::registerScripts(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (registeredScripts_.contains(path))
            continue;
        // Recorded before evaluation, so a script that fails is not tried again by later calls.
        registeredScripts_.insert(path);
        // A language script that fails leaves the others usable.
        evaluate(HighlightJsResources::read(path), path);
    }
}

std::optional<HighlightJsContext::Output> HighlightJsContext::highlight(
    const QString& code, const std::optional<QString>& language)
{
    if (!start())
        return std::nullopt;
    // A name no script claims gives an empty list; nothing is registered and highlight.js itself
    // decides the outcome.
    if (language && !language->isEmpty())
        registerScripts(HighlightJsGrammars::shared().scriptsFor(*language));
    else
        registerScripts(HighlightJsResources::languageScripts());
    // A missing language travels as an empty string, which is false in JavaScript and so selects
    // detection in the bridge.
    const auto result = engine_->call(highlightFunction, {code, language.value_or(QString())});
    if (!result || result->size() < 3)
        return std::nullopt;
    bool isNumber = false;
    const double score = result->at(2).toDouble(&isNumber);
    // The score arrives as text: "12.7" becomes 12, "-3" becomes 0, and text that is no number
    // becomes 0. The checks come before the cast because converting a non-finite or too large
    // double to int is undefined; 1e9 fits.
    return Output{
        result->at(0), result->at(1), isNumber && std::isfinite(score) ? static_cast<int>(std::clamp(score, 0.0, 1e9)) : 0};
}

QHash<QString, QString> HighlightJsContext::registeredNames()
{
    QHash<QString, QString> names;
    // Lists what the engine holds at this moment, so a context that registers on demand lacks the
    // names of grammars not yet asked for.
    const auto json = start() ? engine_->evaluate(namesScript, QStringLiteral("names")) : std::nullopt;
    if (!json)
        return names;
    const QJsonObject object = QJsonDocument::fromJson(json->toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        names.insert(it.key(), it.value().toString());
    return names;
}
