/*
 * Reduces the type a power source reports to one battery flag and signals when that flag flips.
 * The constructor reads the source once; after that each changed() queues a refresh() through the
 * event loop.
 */
#include "Platform/Desktop/PowerSourceMonitor.h"

#include "Platform/Desktop/Linux/LinuxPowerSource.h"

#include <QTimer>

PowerSourceMonitor::PowerSourceMonitor(std::unique_ptr<PowerSource> source, QObject* parent)
    : QObject(parent)
    , source_(std::move(source))
{
    refresh();
    if (source_ && source_->notifiesChanges()) {
        // Handled one step later, never inside the bus callback.
        connect(source_.get(), &PowerSource::changed, this,
            [this] { QTimer::singleShot(0, this, &PowerSourceMonitor::refresh); });
    }
}

PowerSourceMonitor::~PowerSourceMonitor() = default;

PowerSourceMonitor& PowerSourceMonitor::shared()
{
    static auto* monitor = new PowerSourceMonitor(std::make_unique<LinuxPowerSource>());
    return *monitor;
}

void PowerSourceMonitor::refresh()
{
    updatePowerSource(source_ ? source_->providingPowerSourceType() : std::nullopt);
}

void PowerSourceMonitor::updatePowerSource(const std::optional<QString>& providingType)
{
    // No sources counts as not on battery. "UPS Power" counts as battery, so going from it to
    // "Battery Power" emits nothing.
    const bool onBattery = providingType && *providingType != QLatin1String(PowerSource::acPower);
    if (onBattery == isOnBattery_)
        return;
    isOnBattery_ = onBattery;
    emit isOnBatteryChanged(onBattery);
}
