/*
 * Reads one Boolean setting, checking schema and key before GSettings is asked, since it aborts on
 * either being absent.
 */
#include "Platform/Desktop/Linux/GnomeSettings.h"

// GLib names struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace GnomeSettings {

std::optional<bool> boolean(const char* schemaId, const char* key)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return std::nullopt;
    // TRUE also searches the parent sources, such as the system directories behind a user's own.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
    if (!schema)
        return std::nullopt;
    std::optional<bool> value;
    if (g_settings_schema_has_key(schema, key)) {
        GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
        // The key must be of Boolean type; its presence alone is checked.
        value = g_settings_get_boolean(settings, key);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return value;
}

} // namespace GnomeSettings
