#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A JavaScript engine with one global context, in which highlight.js runs.
// Not thread-safe: one thread at a time uses an engine.
class JavaScriptEngine {
public:
    virtual ~JavaScriptEngine() = default;
    // Runs script in the global context: its value as text, or nothing when
    // it throws.
    virtual std::optional<QString> evaluate(const QString& script, const QString& sourceName) = 0;
    // Calls the global function of that name with text arguments: the
    // elements of the array it returns, as texts; nothing when it throws or
    // returns no array. Arguments are passed as values, never spliced into
    // script source.
    virtual std::optional<QStringList> call(const QString& function, const QStringList& arguments) = 0;
};

// The module that holds the engine (JavaScriptCore is large and needed only
// once code is highlighted, so it is loaded then, not at start).
class JavaScriptEngineModule {
public:
    static constexpr const char* moduleName = "stovary_javascript_engine";

    virtual ~JavaScriptEngineModule() = default;
    // A new engine with its own context; null when the engine cannot start.
    // The engine interprets scripts instead of compiling them: its compilers
    // and the code they make would hold some 25 MB for as long as it lives,
    // for highlighting about three times faster, off the GUI thread where it
    // runs anyway.
    virtual std::unique_ptr<JavaScriptEngine> createEngine() = 0;
    // An address inside the engine's library, whose pages can be given back
    // once no engine is left.
    virtual const void* engineLibraryAddress() const = 0;
};

#define JavaScriptEngineModule_iid "org.stovary.JavaScriptEngineModule/1"
Q_DECLARE_INTERFACE(JavaScriptEngineModule, JavaScriptEngineModule_iid)
