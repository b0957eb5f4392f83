/*
 * Arms the kernel's memory-pressure triggers and turns their wake-ups into posts to
 * MemoryPressure. start() opens the pressure file once per entry in specs, because one descriptor
 * carries one trigger, and hands each descriptor to watch(), which keeps it until stop() closes
 * it. In between, the event loop calls fire() through the notifiers. The trigger list doubles as
 * the running state.
 */
#include "Platform/Desktop/Linux/PressureStallSource.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// "some": at least one task waited; "full": all did. Windows of 2 s are what
// the kernel allows unprivileged processes (a multiple of 2 s).
struct TriggerSpec {
    const char* text;
    MemoryPressure::Level level;
};
// Both numbers are microseconds: the first entry fires when stalls add up to 150 ms within a 2 s
// window, the second at 300 ms.
constexpr TriggerSpec specs[] = {
    {"some 150000 2000000", MemoryPressure::Level::Warning},
    {"full 300000 2000000", MemoryPressure::Level::Critical},
};

int openTrigger(const QByteArray& path, const char* spec)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const size_t length = std::strlen(spec) + 1; // the kernel wants the terminating zero
    if (::write(fd, spec, length) != static_cast<ssize_t>(length)) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

PressureStallSource::PressureStallSource(QObject* parent)
    : QObject(parent)
{
}

PressureStallSource::~PressureStallSource()
{
    stop();
}

bool PressureStallSource::start(const QString& path)
{
    if (isRunning())
        return true;
    const QByteArray file = QFile::encodeName(path);
    for (const TriggerSpec& spec : specs) {
        if (const int fd = openTrigger(file, spec.text); fd >= 0)
            watch(fd, spec.level, QSocketNotifier::Exception);
    }
    return isRunning();
}

void PressureStallSource::watch(int fd, MemoryPressure::Level level, QSocketNotifier::Type kind)
{
    auto trigger = std::make_unique<Trigger>();
    trigger->fd = fd;
    trigger->level = level;
    trigger->notifier = std::make_unique<QSocketNotifier>(fd, kind);
    // The lambda may keep this pointer while the vector grows, because each Trigger has its own
    // allocation and only the unique_ptr moves.
    Trigger* raw = trigger.get();
    connect(trigger->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { fire(*raw); });
    triggers_.push_back(std::move(trigger));
}

void PressureStallSource::fire(Trigger& trigger)
{
    // A Read notifier keeps firing while data waits, so the data is drained first. The descriptor
    // must be non-blocking, or the last read on an open, empty pipe would hang.
    if (trigger.notifier->type() == QSocketNotifier::Read) {
        char drop[64];
        while (::read(trigger.fd, drop, sizeof drop) > 0) { }
    }
    MemoryPressure::shared().post(trigger.level);
}

void PressureStallSource::stop()
{
    for (auto& trigger : triggers_) {
        // The notifier goes first, so it never watches a descriptor number that is closed or
        // already reused.
        trigger->notifier.reset();
        ::close(trigger->fd);
    }
    triggers_.clear();
}
