/*
 * Turns a Qt key combination into the numbers an X key grab needs. A key goes through two steps,
 * first to a keysym by fixed rules and then to a keycode by searching the server's current
 * keyboard mapping, while its modifiers become a mask that lockVariants() spreads over the lock
 * states. Nothing is cached, so a keycode holds for the mapping at the time of the call.
 */
#include "Platform/Desktop/X11/X11Keys.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace X11Keys {

std::optional<std::uint32_t> keysymForKey(Qt::Key key)
{
    // Qt's codes of the Latin-1 keys equal their X keysyms, letters aside,
    // whose keysyms are the lower-case ones.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::uint32_t>(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return static_cast<std::uint32_t>(key);
    // The function keysyms are consecutive, so F5 gives 0xffbe + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0xffbe + static_cast<std::uint32_t>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint8_t> keycodeForKeysym(xcb_connection_t* connection, std::uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_keycode_t first = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248, which fits the request's 8-bit count.
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, static_cast<std::uint8_t>(count)), nullptr);
    if (!mapping)
        return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKeycode = mapping->keysyms_per_keycode;
    std::optional<std::uint8_t> found;
    // The keysyms lie in rows of perKeycode, one row per keycode: with 7 per row, level 1 of the
    // fourth keycode is at 3 * 7 + 1 = 22. The break leaves the inner loop only, so the outer one
    // tests found as well.
    for (int code = 0; code < count && !found; ++code)
        for (int level = 0; level < perKeycode && level < 2; ++level)
            if (keysyms[code * perKeycode + level] == keysym) {
                found = static_cast<std::uint8_t>(first + code);
                break;
            }
    std::free(mapping);
    return found;
}

// Other Qt modifiers, such as the keypad flag, add nothing to the mask.
std::uint16_t modifierMask(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

std::array<std::uint16_t, 4> lockVariants(std::uint16_t base)
{
    // For Ctrl (0x04) this gives 0x04, 0x06, 0x14 and 0x16.
    return {base, static_cast<std::uint16_t>(base | XCB_MOD_MASK_LOCK), static_cast<std::uint16_t>(base | XCB_MOD_MASK_2),
        static_cast<std::uint16_t>(base | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2)};
}

} // namespace X11Keys
