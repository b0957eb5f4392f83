/*
 * Checks how the machine's power source is read and how the monitor turns it into one on-battery
 * flag. LinuxPowerSource reduces a folder of power supplies to a type name, or to nothing;
 * PowerSourceMonitor maps that type to the flag and signals when the flag changes. The monitor is
 * tested with a scripted source and with types passed in directly, the reader with made-up supply
 * folders, so neither depends on the machine's real supplies.
 */
#include "Platform/Desktop/PowerSourceMonitor.h"
#include "Platform/Desktop/Linux/LinuxPowerSource.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// Answers with whatever type the test has set. Setting it signals nothing by itself; the test
// emits changed() when the monitor should look again.
class ScriptedPowerSource final : public PowerSource {
public:
    std::optional<QString> type;
    std::optional<QString> providingPowerSourceType() const override { return type; }
    bool notifiesChanges() const override { return true; }
};

// Builds one supply the way sysfs shows it: a folder per supply and a file per field, with the
// value followed by a newline. Calling it again for the same supply rewrites only the fields given
// and leaves the others in place.
void writeSupply(const TempDir& root, const QString& name, const QMap<QString, QString>& fields)
{
    const QString dir = root.file(name);
    QDir().mkpath(dir);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        QFile file(dir + QLatin1Char('/') + it.key());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value().toLatin1() + "\n");
    }
}
} // namespace

TEST(PowerSourceMonitor, IsRightFromCreationAndPublishesOnlyChanges)
{
    auto source = std::make_unique<ScriptedPowerSource>();
    source->type = QString::fromLatin1(PowerSource::batteryPower);
    // The monitor takes ownership of the source, so this plain pointer is kept to drive it and is
    // valid only while the monitor lives.
    ScriptedPowerSource* raw = source.get();
    PowerSourceMonitor monitor(std::move(source));
    EXPECT_TRUE(monitor.isOnBattery());

    QSignalSpy spy(&monitor, &PowerSourceMonitor::isOnBatteryChanged);
    raw->type = QString::fromLatin1(PowerSource::acPower);
    emit raw->changed();
    EXPECT_TRUE(monitor.isOnBattery()); // handled one step later
    QCoreApplication::processEvents();
    EXPECT_FALSE(monitor.isOnBattery());
    // The type has not changed since the last signal, so this one must not be published, and the
    // count stays at 1.
    emit raw->changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
}

TEST(PowerSourceMonitor, ProvidingTypeDecidesBattery)
{
    // A monitor without a source is allowed; it is fed through updatePowerSource() here.
    PowerSourceMonitor monitor(nullptr);
    struct Case {
        std::optional<QString> type;
        bool onBattery;
    };
    // A UPS counts as battery power, since it too runs down. An unknown type counts as not on
    // battery.
    const Case cases[] = {
        {QStringLiteral("Battery Power"), true},
        {QStringLiteral("UPS Power"), true},
        {QStringLiteral("AC Power"), false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        monitor.updatePowerSource(c.type);
        EXPECT_EQ(monitor.isOnBattery(), c.onBattery) << c.type.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST(LinuxPowerSource, ReadsThePowerSupplyFolder)
{
    {
        TempDir empty;
        // No supplies gives no answer rather than mains power; it is the monitor that reads this
        // as not on battery.
        EXPECT_FALSE(LinuxPowerSource::readSysfs(empty.path()).has_value());
    }
    {
        TempDir laptop;
        writeSupply(laptop, QStringLiteral("AC"),
            {{QStringLiteral("type"), QStringLiteral("Mains")}, {QStringLiteral("online"), QStringLiteral("0")}});
        writeSupply(laptop, QStringLiteral("BAT0"),
            {{QStringLiteral("type"), QStringLiteral("Battery")},
                {QStringLiteral("status"), QStringLiteral("Discharging")}});
        EXPECT_EQ(LinuxPowerSource::readSysfs(laptop.path()), QStringLiteral("Battery Power"));
        // Only the changed fields are written; the type files from the first calls are still
        // there. With the mains online and the battery charging, the answer turns to AC.
        writeSupply(laptop, QStringLiteral("AC"), {{QStringLiteral("online"), QStringLiteral("1")}});
        writeSupply(laptop, QStringLiteral("BAT0"), {{QStringLiteral("status"), QStringLiteral("Charging")}});
        EXPECT_EQ(LinuxPowerSource::readSysfs(laptop.path()), QStringLiteral("AC Power"));
    }
    {
        // A wireless mouse's battery running down while the mains feed the
        // machine; then the laptop's own battery, whose scope says System.
        TempDir desk;
        writeSupply(desk, QStringLiteral("AC"),
            {{QStringLiteral("type"), QStringLiteral("Mains")}, {QStringLiteral("online"), QStringLiteral("1")}});
        writeSupply(desk, QStringLiteral("hidpp_battery_0"),
            {{QStringLiteral("type"), QStringLiteral("Battery")}, {QStringLiteral("scope"), QStringLiteral("Device")},
                {QStringLiteral("status"), QStringLiteral("Discharging")}});
        EXPECT_EQ(LinuxPowerSource::readSysfs(desk.path()), QStringLiteral("AC Power"));
        // Even with the mains offline, the mouse's discharging battery does not count, because its
        // scope is Device. Only when BAT0 with scope System joins it does the answer become
        // battery power.
        writeSupply(desk, QStringLiteral("AC"), {{QStringLiteral("online"), QStringLiteral("0")}});
        EXPECT_EQ(LinuxPowerSource::readSysfs(desk.path()), QStringLiteral("AC Power"));
        writeSupply(desk, QStringLiteral("BAT0"),
            {{QStringLiteral("type"), QStringLiteral("Battery")}, {QStringLiteral("scope"), QStringLiteral("System")},
                {QStringLiteral("status"), QStringLiteral("Discharging")}});
        EXPECT_EQ(LinuxPowerSource::readSysfs(desk.path()), QStringLiteral("Battery Power"));
    }
    {
        TempDir ups;
        writeSupply(ups, QStringLiteral("ups0"),
            {{QStringLiteral("type"), QStringLiteral("UPS")}, {QStringLiteral("online"), QStringLiteral("1")}});
        EXPECT_EQ(LinuxPowerSource::readSysfs(ups.path()), QStringLiteral("UPS Power"));
    }
}
