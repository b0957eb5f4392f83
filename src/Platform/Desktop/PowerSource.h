#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The machine's power sources. providingPowerSourceType() answers the type
// of the source that currently provides the power ("AC Power",
// "Battery Power" or "UPS Power"), or nothing when the system reports no
// power sources at all. changed() is emitted when the system reports a
// change; a source without change reports never emits it.
class PowerSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::optional<QString> providingPowerSourceType() const = 0;
    // Whether this source reports changes (changed() can be emitted).
    virtual bool notifiesChanges() const = 0;

    static constexpr const char* acPower = "AC Power";
    static constexpr const char* batteryPower = "Battery Power";
    static constexpr const char* upsPower = "UPS Power";

signals:
    void changed();
};
