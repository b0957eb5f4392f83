#include "Platform/Desktop/Linux/SessionBus.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Keeps the variables of the test process as they were.
class SessionBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    void TearDown() override
    {
        for (const auto& [name, value] :
            {std::pair{"DBUS_SESSION_BUS_ADDRESS", savedAddress}, std::pair{"XDG_RUNTIME_DIR", savedRuntime}}) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    TempDir dir;
    QByteArray savedAddress;
    QByteArray savedRuntime;
};
} // namespace

TEST_F(SessionBusTest, WithoutAnAddressTheUsersBusIsTakenOrNoneAndNothingIsLaunched)
{
    // No bus socket: the address points at nothing, and stays so.
    EXPECT_FALSE(SessionBus::settle());
    const QByteArray none = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(none.startsWith("unix:path=/nonexistent/")) << none.constData();
    EXPECT_FALSE(SessionBus::settle());

    // The user's bus socket in the runtime folder.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QFile socket(dir.file(QStringLiteral("bus")));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    EXPECT_TRUE(SessionBus::settle());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + QFile::encodeName(dir.file(QStringLiteral("bus"))));

    // An address given by the session is left as it is.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:abstract=/tmp/dbus-given");
    EXPECT_TRUE(SessionBus::settle());
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), "unix:abstract=/tmp/dbus-given");
}
