#pragma once

// The D-Bus session bus of the login session, or none. Started without
// DBUS_SESSION_BUS_ADDRESS, libdbus would launch a bus of its own at the
// first use (dbus-launch) and leave it running after the program quits.
namespace SessionBus {
// Run before anything uses D-Bus (before the application object): takes the
// user's bus at $XDG_RUNTIME_DIR/bus when there is one; otherwise points the
// address at nothing, so whatever needs a session bus is skipped, and says so
// once. True when a session bus is there.
bool settle();
} // namespace SessionBus
