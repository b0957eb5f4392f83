/*
 * Chooses the paste keystroke for a window by looking up its two WM_CLASS names in two fixed
 * tables, falling back to Ctrl+V when neither matches. PasteService asks for the chord first, then
 * whether that chord needs the content in the PRIMARY selection as well. No state is kept, so the
 * same names give the same chord.
 */
#include "Panel/State/Paste/PasteChordTable.h"

#include <QLatin1StringView>

namespace {

// WM_CLASS instance or class names, compared without regard to case.
constexpr QLatin1StringView controlShiftVTerminals[] = {
    QLatin1StringView("gnome-terminal"),
    QLatin1StringView("gnome-terminal-server"),
    QLatin1StringView("konsole"),
    QLatin1StringView("xfce4-terminal"),
    QLatin1StringView("kitty"),
    QLatin1StringView("alacritty"),
    QLatin1StringView("org.wezfurlong.wezterm"),
    QLatin1StringView("wezterm"),
    QLatin1StringView("wezterm-gui"),
    QLatin1StringView("foot"),
    QLatin1StringView("footclient"),
    QLatin1StringView("tilix"),
    QLatin1StringView("terminator"),
    QLatin1StringView("st"),
    QLatin1StringView("st-256color"),
    QLatin1StringView("mate-terminal"),
    QLatin1StringView("lxterminal"),
    QLatin1StringView("qterminal"),
    QLatin1StringView("terminology"),
    QLatin1StringView("sakura"),
    QLatin1StringView("guake"),
    QLatin1StringView("tilda"),
    QLatin1StringView("yakuake"),
    QLatin1StringView("kgx"),
    QLatin1StringView("org.gnome.console"),
    QLatin1StringView("ptyxis"),
    QLatin1StringView("org.gnome.ptyxis"),
    QLatin1StringView("deepin-terminal"),
    QLatin1StringView("roxterm"),
    QLatin1StringView("cool-retro-term"),
    QLatin1StringView("termite"),
    QLatin1StringView("hyper"),
    QLatin1StringView("tabby"),
    QLatin1StringView("contour"),
    QLatin1StringView("com.raggesilver.blackbox"),
    QLatin1StringView("io.elementary.terminal"),
    QLatin1StringView("ghostty"),
    QLatin1StringView("com.mitchellh.ghostty"),
    QLatin1StringView("x-terminal-emulator"),
};

constexpr QLatin1StringView primarySelectionTerminals[] = {
    QLatin1StringView("xterm"),
    QLatin1StringView("uxterm"),
    QLatin1StringView("urxvt"),
    QLatin1StringView("rxvt"),
    QLatin1StringView("rxvt-unicode"),
};

// Only a whole name matches: class "XTerm" matches "xterm", but "xterm-256color" does not. Either
// of the window's names is enough, and empty names match nothing, as neither table has an empty
// entry.
template <std::size_t N> bool names(const ActiveWindow::Info& window, const QLatin1StringView (&table)[N])
{
    for (QLatin1StringView name : table) {
        if (window.instanceName.compare(name, Qt::CaseInsensitive) == 0
            || window.className.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

KeyEventPoster::Chord PasteChordTable::chordFor(const ActiveWindow::Info& window)
{
    // Looked up first, so this table wins when the two names fall in different tables: instance
    // "x-terminal-emulator" with class "XTerm" gets Shift+Insert.
    if (names(window, primarySelectionTerminals))
        return KeyEventPoster::Chord::shiftInsert;
    if (names(window, controlShiftVTerminals))
        return KeyEventPoster::Chord::controlShiftV;
    return KeyEventPoster::Chord::controlV;
}

// PasteService lends the content to PRIMARY only when this is true, so a further chord that pastes
// PRIMARY has to be added here too.
bool PasteChordTable::pastesPrimarySelection(KeyEventPoster::Chord chord)
{
    return chord == KeyEventPoster::Chord::shiftInsert;
}
