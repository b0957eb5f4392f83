#pragma once

#include "Platform/Desktop/PowerSource.h"

#include <QString>

// Power sources on Linux: UPower's OnBattery property over the system bus,
// with its change signal; without UPower, the kernel's power-supply class
// read once (it sends no change notifications).
class LinuxPowerSource final : public PowerSource {
    Q_OBJECT
public:
    // sysfsRoot is the power-supply folder (a test points it elsewhere).
    explicit LinuxPowerSource(
        QObject* parent = nullptr, QString sysfsRoot = QStringLiteral("/sys/class/power_supply"), bool useSystemBus = true);

    std::optional<QString> providingPowerSourceType() const override;
    bool notifiesChanges() const override { return upowerAvailable_; }

    // The providing type from the power-supply folder, or nothing when it
    // lists no supplies.
    static std::optional<QString> readSysfs(const QString& root);

private slots:
    void onUPowerPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    bool connectUPower();

    QString sysfsRoot_;
    bool upowerAvailable_ = false;
};
