#pragma once

#include "Platform/Core/MemoryPressure.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>
#include <vector>

// The kernel's pressure-stall triggers on /proc/pressure/memory as the source
// of memory-pressure events: a trigger's descriptor signals (POLLPRI) when
// tasks stalled on memory for longer than its threshold within its window,
// and the source posts that trigger's level to MemoryPressure::shared().
// Where the file is absent or refuses triggers, start() is false and nothing
// is ever posted. Lives on the thread that starts it.
class PressureStallSource : public QObject {
    Q_OBJECT
public:
    static constexpr const char* systemFile = "/proc/pressure/memory";

    explicit PressureStallSource(QObject* parent = nullptr);
    ~PressureStallSource() override;

    // Sets one trigger per level on the pressure file; false when none holds.
    bool start(const QString& path = QString::fromLatin1(systemFile));
    // Watches an open descriptor and takes it over: kind Exception for a
    // trigger, Read for a stand-in whose data is read and dropped (tests).
    void watch(int fd, MemoryPressure::Level level, QSocketNotifier::Type kind);
    void stop();
    bool isRunning() const { return !triggers_.empty(); }

private:
    struct Trigger {
        int fd = -1;
        MemoryPressure::Level level;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    void fire(Trigger& trigger);

    std::vector<std::unique_ptr<Trigger>> triggers_;
};
