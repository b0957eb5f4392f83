#include "Platform/Highlighter/HighlightJsContext.h"

#include "Platform/Highlighter/HighlightJsGrammars.h"
#include "Platform/Highlighter/HighlightJsResources.h"
#include "Platform/Core/Log.h"

#include <JavaScriptCore/JavaScript.h>
#include <jsc/jsc.h>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <memory>
#include <mutex>

namespace {

// highlight.js reports unknown languages and grammar errors on the console
// as well as by throwing; the throw is what counts here, so the console is silenced.
const QString quietConsole =
    QStringLiteral("(function () { var quiet = function () {};"
                   " globalThis.console = { log: quiet, info: quiet, warn: quiet, error: quiet, debug: quiet }; })();");

// The text to highlight and the language are passed as arguments, never
// spliced into script source.
const QString bridge =
    QStringLiteral("(function (code, language) {"
                   "  var result = language ? hljs.highlight(code, { language: language, ignoreIllegals: true })"
                   "                        : hljs.highlightAuto(code);"
                   "  return [result.value, result.language || '', result.relevance || 0];"
                   "})");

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

struct StringReleaser {
    void operator()(OpaqueJSString* string) const { JSStringRelease(string); }
};
using JSString = std::unique_ptr<OpaqueJSString, StringReleaser>;

JSString toJS(const QString& text)
{
    return JSString(
        JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(text.utf16()), static_cast<size_t>(text.size())));
}

QString toQString(JSContextRef context, JSValueRef value)
{
    JSValueRef exception = nullptr;
    const JSString string(JSValueToStringCopy(context, value, &exception));
    if (!string || exception)
        return {};
    return QString(reinterpret_cast<const QChar*>(JSStringGetCharactersPtr(string.get())),
        static_cast<qsizetype>(JSStringGetLength(string.get())));
}

JSValueRef element(JSContextRef context, JSObjectRef array, unsigned index)
{
    JSValueRef exception = nullptr;
    JSValueRef value = JSObjectGetPropertyAtIndex(context, array, index, &exception);
    return exception ? nullptr : value;
}

} // namespace

HighlightJsContext::HighlightJsContext(Grammars grammars)
    : grammars_(grammars)
{
}

HighlightJsContext::~HighlightJsContext()
{
    if (!context_)
        return;
    if (highlightFunction_)
        JSValueUnprotect(context_, highlightFunction_);
    JSGlobalContextRelease(context_);
}

bool HighlightJsContext::evaluate(const QString& script, const QString& sourceName, const OpaqueJSValue** result)
{
    const JSString source = toJS(script);
    const JSString url = toJS(sourceName);
    JSValueRef exception = nullptr;
    JSValueRef value = JSEvaluateScript(context_, source.get(), nullptr, url.get(), 1, &exception);
    if (exception || !value)
        return false;
    if (result)
        *result = value;
    return true;
}

void HighlightJsContext::interpretOnly()
{
    // The engine's options hold for the whole process and are read when its
    // first context is made, so they are set once, before that.
    static std::once_flag once;
    std::call_once(once, [] { jsc_options_set_boolean(JSC_OPTIONS_USE_JIT, FALSE); });
}

bool HighlightJsContext::start()
{
    if (started_)
        return highlightFunction_ != nullptr;
    started_ = true;
    interpretOnly();
    context_ = JSGlobalContextCreate(nullptr);
    if (!context_)
        return false;
    const QString core = HighlightJsResources::read(QStringLiteral("highlight.min.js"));
    if (core.isEmpty() || !evaluate(quietConsole, QStringLiteral("console"))
        || !evaluate(core, QStringLiteral("highlight.min.js"))) {
        Log::system(QStringLiteral("SyntaxHighlighter: highlight.js could not be loaded"));
        return false;
    }
    if (grammars_ == Grammars::all)
        registerScripts(HighlightJsResources::languageScripts());
    const OpaqueJSValue* function = nullptr;
    if (!evaluate(bridge, QStringLiteral("bridge"), &function) || !JSValueIsObject(context_, function))
        return false;
    JSValueProtect(context_, function);
    highlightFunction_ = function;
    return true;
}

void HighlightJsContext::registerScripts(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (registeredScripts_.contains(path))
            continue;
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
    if (language && !language->isEmpty())
        registerScripts(HighlightJsGrammars::shared().scriptsFor(*language));
    else
        registerScripts(HighlightJsResources::languageScripts());
    const JSString codeString = toJS(code);
    const JSString languageString = toJS(language.value_or(QString()));
    const JSValueRef arguments[] = {
        JSValueMakeString(context_, codeString.get()), JSValueMakeString(context_, languageString.get())};
    JSValueRef exception = nullptr;
    JSObjectRef function = JSValueToObject(context_, highlightFunction_, nullptr);
    JSValueRef value = JSObjectCallAsFunction(context_, function, nullptr, 2, arguments, &exception);
    if (exception || !value || !JSValueIsArray(context_, value))
        return std::nullopt;
    JSObjectRef array = JSValueToObject(context_, value, nullptr);
    JSValueRef html = element(context_, array, 0);
    JSValueRef name = element(context_, array, 1);
    JSValueRef relevance = element(context_, array, 2);
    if (!html || !name || !relevance)
        return std::nullopt;
    const double score = JSValueToNumber(context_, relevance, nullptr);
    return Output{toQString(context_, html), toQString(context_, name),
        std::isfinite(score) ? static_cast<int>(std::clamp(score, 0.0, 1e9)) : 0};
}

QHash<QString, QString> HighlightJsContext::registeredNames()
{
    QHash<QString, QString> names;
    const OpaqueJSValue* value = nullptr;
    if (!start() || !evaluate(namesScript, QStringLiteral("names"), &value))
        return names;
    const QJsonObject object = QJsonDocument::fromJson(toQString(context_, value).toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        names.insert(it.key(), it.value().toString());
    return names;
}
