/*
 * Makes sure DBUS_SESSION_BUS_ADDRESS is set for this process. A value already there wins, then
 * the socket in the runtime folder, and last an address that cannot be reached.
 */
#include "Platform/Desktop/Linux/SessionBus.h"

#include "Platform/Core/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

namespace {
// An address no bus answers at: every connection attempt fails at once.
constexpr const char* noBus = "unix:path=/nonexistent/stovary-no-session-bus";
} // namespace

bool SessionBus::settle()
{
    // The value may be noBus from an earlier call or inherited from a parent process; that still
    // means no bus, and it is not logged again.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return qgetenv("DBUS_SESSION_BUS_ADDRESS") != noBus;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    if (!runtime.isEmpty() && QFileInfo(socket).exists()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(socket));
        return true;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", noBus);
    Log::standardOutput(QStringLiteral("SessionBus: no D-Bus session bus; revealing folders over D-Bus and the tray's "
                                       "D-Bus icon are skipped"));
    return false;
}
