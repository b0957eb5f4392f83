/*
 * Starts the helper program with one end of a socket pair as its standard input and keeps the
 * other end to talk to it. evaluate() and call() each send one request and then block for its
 * reply, so requests and replies stay paired only while one thread at a time uses the object. The
 * object owns both the socket and the child process, and its destructor ends them.
 */
#include "Platform/Highlighter/JavaScriptEngineProcess.h"

#include "Platform/Highlighter/JavaScriptEngineMessages.h"

#include <QFile>

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

std::unique_ptr<JavaScriptEngineProcess> JavaScriptEngineProcess::start(const QString& program)
{
    const QByteArray path = QFile::encodeName(program);
    int ends[2];
    // The socket pair comes last, so a path that fails the earlier tests returns with no
    // descriptor open.
    if (path.isEmpty() || ::access(path.constData(), X_OK) != 0
        || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    // The helper's end becomes its standard input (dup2 clears close-on-exec);
    // it inherits no other descriptor of ours, and signals at their defaults.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    // A spawned process otherwise inherits the calling thread's blocked signals.
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the default set above take effect only with these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* const arguments[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t pid = 0;
    // The result is an error number, zero for success; errno is not used.
    const int failed = posix_spawn(&pid, path.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed) {
        ::close(ends[0]);
        return nullptr;
    }
    return std::unique_ptr<JavaScriptEngineProcess>(new JavaScriptEngineProcess(pid, ends[0]));
}

JavaScriptEngineProcess::JavaScriptEngineProcess(pid_t pid, int socket)
    : pid_(pid)
    , socket_(socket)
{
}

JavaScriptEngineProcess::~JavaScriptEngineProcess()
{
    // The helper holds nothing that needs an orderly end: no file, no state
    // beyond the engine's memory.
    ::close(socket_);
    ::kill(pid_, SIGKILL);
    // Collects the killed child so that it does not stay a zombie, waiting again when a signal
    // interrupts.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) { }
}

std::optional<QString> JavaScriptEngineProcess::evaluate(const QString& script, const QString& sourceName)
{
    using namespace JavaScriptEngineMessages;
    if (!sendRequest(socket_, {Kind::evaluate, {script, sourceName}}))
        return std::nullopt;
    const auto reply = receiveReply(socket_);
    // The helper answers an evaluation with exactly one text; another count is treated as a
    // failure.
    if (!reply || reply->size() != 1)
        return std::nullopt;
    return reply->front();
}

std::optional<QStringList> JavaScriptEngineProcess::call(const QString& function, const QStringList& arguments)
{
    using namespace JavaScriptEngineMessages;
    // The helper takes the first text as the function's name: call("f", {"a", "b"}) sends "f",
    // "a", "b".
    if (!sendRequest(socket_, {Kind::call, QStringList{function} + arguments}))
        return std::nullopt;
    return receiveReply(socket_);
}
