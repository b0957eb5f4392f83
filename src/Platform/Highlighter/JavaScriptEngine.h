#pragma once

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
