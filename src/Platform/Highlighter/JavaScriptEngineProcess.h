#pragma once

#include "Platform/Highlighter/JavaScriptEngine.h"

#include <sys/types.h>

// The JavaScript engine in a process of its own: the program's helper
// (stovary_javascript_engine) runs the engine and answers over a socket.
// JavaScriptCore, its threads and its heaps live and go with that process,
// so the program keeps none of them once the engine is let go; in-process,
// the library's pages and the heap it grew stayed for the program's life.
// Not thread-safe, as every engine; each call waits for the helper's answer.
class JavaScriptEngineProcess final : public JavaScriptEngine {
public:
    // The program's helper, from the program's module folder.
    static constexpr const char* helperName = "stovary_javascript_engine";

    // Starts the helper program at that path; null when it cannot be run.
    static std::unique_ptr<JavaScriptEngineProcess> start(const QString& program);
    // Ends the helper.
    ~JavaScriptEngineProcess() override;
    JavaScriptEngineProcess(const JavaScriptEngineProcess&) = delete;
    JavaScriptEngineProcess& operator=(const JavaScriptEngineProcess&) = delete;

    // Nothing, too, once the helper has gone.
    std::optional<QString> evaluate(const QString& script, const QString& sourceName) override;
    std::optional<QStringList> call(const QString& function, const QStringList& arguments) override;

    pid_t processId() const { return pid_; }

private:
    JavaScriptEngineProcess(pid_t pid, int socket);

    pid_t pid_;
    int socket_;
};
