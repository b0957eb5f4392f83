/*
 * Answers which kind of supply feeds the machine, from UPower over D-Bus or from the kernel's
 * power-supply files. The constructor probes UPower once and, if that works, subscribes to its
 * property changes; the outcome in upowerAvailable_ then decides whether a query asks the bus
 * first and what notifiesChanges() reports. A change signal carries no answer: it only emits
 * changed(), and a listener has to call providingPowerSourceType() again for the new type. The
 * folder scan serves each query that UPower does not answer.
 */
#include "Platform/Desktop/Linux/LinuxPowerSource.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

namespace {
const QString upowerService = QStringLiteral("org.freedesktop.UPower");
const QString upowerPath = QStringLiteral("/org/freedesktop/UPower");

// An unreadable file and an empty one both give an empty string, which readers here treat as a
// missing attribute. Trimming removes the line end, so exact comparisons such as with "1" work.
QString readLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readLine()).trimmed();
}
} // namespace

LinuxPowerSource::LinuxPowerSource(QObject* parent, QString sysfsRoot, bool useSystemBus)
    : PowerSource(parent)
    , sysfsRoot_(std::move(sysfsRoot))
{
    if (useSystemBus)
        upowerAvailable_ = connectUPower();
}

bool LinuxPowerSource::connectUPower()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface props(upowerService, upowerPath, QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    // Reading the property shows that UPower really answers, which a connected bus alone does not.
    // The call waits for the reply.
    QDBusReply<QDBusVariant> reply = props.call(QStringLiteral("Get"), upowerService, QStringLiteral("OnBattery"));
    if (!reply.isValid())
        return false;
    return bus.connect(upowerService, upowerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"), this, SLOT(onUPowerPropertiesChanged(QString, QVariantMap, QStringList)));
}

void LinuxPowerSource::onUPowerPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    // A changed property comes either with its new value or by name alone in the invalidated list.
    // Both count, since the value is not used here. The parameter hides the signal of the same
    // name, hence this->changed().
    if (interface == upowerService
        && (changed.contains(QStringLiteral("OnBattery")) || invalidated.contains(QStringLiteral("OnBattery"))))
        emit this->changed();
}

std::optional<QString> LinuxPowerSource::providingPowerSourceType() const
{
    if (upowerAvailable_) {
        QDBusInterface props(
            upowerService, upowerPath, QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::systemBus());
        QDBusReply<QDBusVariant> reply = props.call(QStringLiteral("Get"), upowerService, QStringLiteral("OnBattery"));
        // A failed call falls through to the folder for this query alone; upowerAvailable_ stays
        // set, so the next query tries the bus again.
        if (reply.isValid())
            return QString::fromLatin1(reply.value().variant().toBool() ? batteryPower : acPower);
    }
    return readSysfs(sysfsRoot_);
}

namespace {
// A battery that powers the machine, not a device's own (a wireless mouse
// or headset reports scope "Device"); without a scope file it is the
// machine's.
bool isSystemSupply(const QString& dir)
{
    const QString scope = readLine(dir + QStringLiteral("/scope"));
    return scope.isEmpty() || scope == QLatin1String("System");
}
} // namespace

std::optional<QString> LinuxPowerSource::readSysfs(const QString& root)
{
    const QStringList supplies = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool anySupply = false;
    bool mainsOnline = false;
    bool upsOnline = false;
    bool batteryDischarging = false;
    for (const QString& name : supplies) {
        const QString dir = root + QLatin1Char('/') + name;
        const QString type = readLine(dir + QStringLiteral("/type"));
        // An entry without a readable type is not counted, so a folder with only such entries
        // gives nothing, just as an empty or missing one does.
        if (type.isEmpty())
            continue;
        anySupply = true;
        const bool online = readLine(dir + QStringLiteral("/online")) == QLatin1String("1");
        if (type == QLatin1String("Mains") && online)
            mainsOnline = true;
        else if (type == QLatin1String("UPS") && online)
            upsOnline = true;
        else if (type == QLatin1String("Battery") && isSystemSupply(dir)
            && readLine(dir + QStringLiteral("/status")) == QLatin1String("Discharging"))
            batteryDischarging = true;
    }
    if (!anySupply)
        return std::nullopt;
    // A discharging system battery outranks an online adapter: "Mains" online with a battery
    // "Discharging" gives batteryPower, while the same pair with the battery "Charging" gives
    // acPower.
    if (mainsOnline && !batteryDischarging)
        return QString::fromLatin1(acPower);
    if (batteryDischarging)
        return QString::fromLatin1(batteryPower);
    // Reached only when no mains supply is online and no system battery is discharging.
    if (upsOnline)
        return QString::fromLatin1(upsPower);
    // Supplies without a battery drawing down (a desktop's USB-C port, say)
    // mean the mains feed the machine.
    return QString::fromLatin1(acPower);
}
