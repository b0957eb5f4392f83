#pragma once

#include <optional>

// GNOME's settings through GSettings (dconf).
namespace GnomeSettings {

// The Boolean key of the schema, or nothing when the schema or the key is
// not installed (asking GSettings for a missing schema ends the process, so
// it is looked up first).
std::optional<bool> boolean(const char* schema, const char* key);

} // namespace GnomeSettings
