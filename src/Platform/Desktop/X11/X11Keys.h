#pragma once

#include <Qt>

#include <array>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

// Translating Qt key combinations into what X key grabs take.
namespace X11Keys {

// The X keysym of a Qt key (Latin-1 keys, function keys, the editing and
// arrow keys), or nothing.
std::optional<std::uint32_t> keysymForKey(Qt::Key key);
// The first keycode whose first two levels hold keysym, or nothing.
std::optional<std::uint8_t> keycodeForKeysym(xcb_connection_t* connection, std::uint32_t keysym);
// Qt's modifier roles on X11: Meta is the Super key (Mod4), Alt is Mod1.
std::uint16_t modifierMask(Qt::KeyboardModifiers modifiers);
// base with Caps Lock and Num Lock (Mod2) off and on: X counts both as
// modifiers, so a grab must cover all four to match whatever their state.
std::array<std::uint16_t, 4> lockVariants(std::uint16_t base);

} // namespace X11Keys
