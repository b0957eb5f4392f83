#pragma once

#include "Platform/Desktop/PowerSource.h"
#include "Platform/Desktop/PowerSourceMonitor.h"

// Puts the machine on battery power for its lifetime.
struct OnBattery {
    OnBattery() { PowerSourceMonitor::shared().updatePowerSource(QString::fromLatin1(PowerSource::batteryPower)); }
    ~OnBattery() { PowerSourceMonitor::shared().updatePowerSource(QString::fromLatin1(PowerSource::acPower)); }
};
