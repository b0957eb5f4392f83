#pragma once

#include "Panel/State/PanelController.h"

#include <QString>
#include <Qt>

// The panel's keys, as plain decisions: Ctrl for the commands and number
// shortcuts, Super for the tabs, Alt for the previews.
namespace PanelKeys {

// What the panel window does with a key while it is the key window.
enum class WindowAction { Pass, FontLarger, FontSmaller, FontReset, OpenSettings, TabForward, TabBackward };

// controlHeldFromShortcut: Meta is still held from the shortcut that opened
// the panel. Tab (Shift+Tab arrives as Backtab) moves between tabs: with
// Meta held, forward only while that Meta comes from the shortcut and
// Shift is up, else backward; without Meta, Shift decides. Ctrl does not
// change the direction, so Ctrl+Tab and Ctrl+Shift+Tab go forward and back.
WindowAction windowAction(int key, Qt::KeyboardModifiers modifiers, bool controlHeldFromShortcut);

// One key or modifier event as the shell's key watcher sees it before the
// panel's views do.
struct ShellKeyEvent {
    bool isModifierChange = false;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool isAutoRepeat = false;
    QString text; // with the modifiers applied
    QString textIgnoringModifiers;
    Qt::KeyboardModifiers residual; // Ctrl/Alt/Meta still held from the shortcut
    bool panelIsKey = true;
    bool itemMenuOpen = false;
    bool labelEditing = false; // a label is edited or about to be
    bool labelFieldReady = false;
    PanelController::LayoutLock layoutLock = PanelController::LayoutLock::none;
    bool hasSearchField = false;
    bool searchFieldFocused = false;
};

struct ShellDecision {
    enum class Kind {
        Pass,
        Consume, // a repeated Ctrl+digit
        PasteItemByNumber, // post "pasteItemByNumber" on a later turn; consume
        SelectTabByNumber, // post "selectTabByNumber" now; consume
        TypeIntoSearch, // insert text into the search field; consume
        BufferForLabel, // keep text for the label field; consume
        FocusSearchAndPass, // focus the field, caret at the end, post "focusSearchAndType"; pass
    };
    Kind kind = Kind::Pass;
    int digit = 0;
    QString text;
    bool resetDoubleTap = false;
    bool operator==(const ShellDecision&) const = default;
};

ShellDecision route(const ShellKeyEvent& event);
// 1 to 9 for the digit keys of the main row and the keypad; 0 otherwise (0 never acts).
int shortcutDigit(int key);
// The key's character without Shift or any other modifier ("a" for Shift+A); empty when none.
QString textIgnoringModifiers(int key);

} // namespace PanelKeys
