/*
 * Carries POSIX signals into Qt through a self-pipe: handle() writes the signal number, the
 * notifier wakes the event loop, and drain() emits received() for it.
 */
#include "App/UnixSignalWatcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// At file scope because a signal handler is given no object; -1 means no pipe has been made yet.
int pipeFds[2] = {-1, -1};
}

UnixSignalWatcher::UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent)
{
    if (pipeFds[0] < 0 && ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UnixSignalWatcher::drain);
    for (int number : signalNumbers) {
        struct sigaction action = {};
        action.sa_handler = &UnixSignalWatcher::handle;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

UnixSignalWatcher::~UnixSignalWatcher() = default;

void UnixSignalWatcher::handle(int signalNumber)
{
    // Only async-signal-safe work here.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
}

void UnixSignalWatcher::drain()
{
    unsigned char byte = 0;
    // The pipe is non-blocking, so the read fails once it is empty and ends the loop instead of
    // stalling the event loop.
    while (::read(pipeFds[0], &byte, 1) == 1)
        emit received(byte);
}
