#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class PowerSource;

// Whether the machine draws its power from a battery (or a UPS): the panel
// makes its changes without animation while it does. Main thread only.
class PowerSourceMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOnBattery READ isOnBattery NOTIFY isOnBatteryChanged)
public:
    // Takes ownership of source.
    explicit PowerSourceMonitor(std::unique_ptr<PowerSource> source, QObject* parent = nullptr);
    ~PowerSourceMonitor() override;

    static PowerSourceMonitor& shared();

    bool isOnBattery() const { return isOnBattery_; }

    // Publishes the state for a snapshot: absent means no power sources.
    void updatePowerSource(const std::optional<QString>& providingType);

signals:
    void isOnBatteryChanged(bool isOnBattery);

private:
    void refresh();

    std::unique_ptr<PowerSource> source_;
    bool isOnBattery_ = false;
};
