/*
 * Turns key events into decisions and carries none of them out: the functions read their
 * arguments, keep no state and return a value for the caller to act on. route asks its questions
 * in a fixed order and the first match wins: keys left alone, digit shortcuts, characters typed
 * with a modifier, then plain text. windowAction is a separate path for font size, settings and
 * tab changes.
 */
#include "Panel/Window/PanelKeys.h"

#include <optional>

namespace PanelKeys {

namespace {
constexpr Qt::KeyboardModifiers roleKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isTab(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

bool isPassedUntouched(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Ctrl counts only when it was pressed anew; Meta or Alt without Ctrl type
// their character into the search.
bool typesThrough(Qt::KeyboardModifiers held, Qt::KeyboardModifiers residual)
{
    // With Ctrl left over from the shortcut, held and residual are both Ctrl, nothing new remains
    // and the key types. A freshly pressed Ctrl, or a new Alt added to the old Ctrl, leaves a bit
    // over and the key does not type.
    if (held & Qt::ControlModifier)
        return (held & ~residual) == Qt::NoModifier;
    return (held & (Qt::MetaModifier | Qt::AltModifier)) != Qt::NoModifier;
}

ShellDecision decide(ShellDecision::Kind kind, int digit = 0, QString text = {}, bool resetDoubleTap = false)
{
    return ShellDecision{kind, digit, std::move(text), resetDoubleTap};
}

// nullopt means that the key is no number shortcut here, and route goes on with its later cases.
std::optional<ShellDecision> numberShortcut(const ShellKeyEvent& e, Qt::KeyboardModifiers held, bool through)
{
    const int digit = shortcutDigit(e.key);
    if (digit == 0 || !e.panelIsKey || e.itemMenuOpen || e.labelEditing)
        return std::nullopt;
    if (held == Qt::ControlModifier && !through) {
        // Holding Ctrl+3 pastes once: the repeats are swallowed, so they neither paste again nor
        // reach the search field.
        if (e.isAutoRepeat)
            return decide(ShellDecision::Kind::Consume, 0, {}, true);
        return decide(ShellDecision::Kind::PasteItemByNumber, digit, {}, true);
    }
    if (held == Qt::MetaModifier && e.layoutLock == PanelController::LayoutLock::tabs && !(e.residual & Qt::MetaModifier))
        return decide(ShellDecision::Kind::SelectTabByNumber, digit, {}, true);
    return std::nullopt;
}
} // namespace

WindowAction windowAction(int key, Qt::KeyboardModifiers modifiers, bool controlHeldFromShortcut)
{
    // Dropping the other modifiers, such as the keypad flag, lets Ctrl with the keypad's plus
    // match like the main row.
    const Qt::KeyboardModifiers m = modifiers & (roleKeys | Qt::ShiftModifier);
    const bool command = m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier);
    if (command) {
        switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return WindowAction::FontLarger;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return WindowAction::FontSmaller;
        case Qt::Key_0:
        case Qt::Key_ParenRight:
            return WindowAction::FontReset;
        default:
            break;
        }
    }
    if (m == Qt::ControlModifier && key == Qt::Key_Comma)
        return WindowAction::OpenSettings;
    if (!isTab(key))
        return WindowAction::Pass;
    const bool shift = (m & Qt::ShiftModifier) || key == Qt::Key_Backtab;
    if (m & Qt::MetaModifier)
        return !shift && controlHeldFromShortcut ? WindowAction::TabForward : WindowAction::TabBackward;
    return shift ? WindowAction::TabBackward : WindowAction::TabForward;
}

ShellDecision route(const ShellKeyEvent& e)
{
    using Kind = ShellDecision::Kind;
    if (e.isModifierChange || isPassedUntouched(e.key))
        return decide(Kind::Pass);
    const Qt::KeyboardModifiers held = e.modifiers & roleKeys;
    const bool through = typesThrough(held, e.residual);
    // This must come before the search case: typesThrough is true for Meta alone, so Meta+2 would
    // otherwise be typed into the search instead of selecting the second tab.
    if (const auto shortcut = numberShortcut(e, held, through))
        return *shortcut;
    if (through && e.key != Qt::Key_Space && !e.labelEditing && !e.textIgnoringModifiers.isEmpty() && e.hasSearchField)
        return decide(Kind::TypeIntoSearch, 0, e.textIgnoringModifiers);
    // Shift is not among the role keys, so Shift+A gets past this line with its text "A" and is
    // treated as plain typing.
    if (e.modifiers & (Qt::ControlModifier | Qt::MetaModifier) || e.text.isEmpty())
        return decide(Kind::Pass);
    if (e.labelEditing)
        return e.labelFieldReady ? decide(Kind::Pass) : decide(Kind::BufferForLabel, 0, e.text);
    if (!e.hasSearchField || e.searchFieldFocused)
        return decide(Kind::Pass);
    return decide(Kind::FocusSearchAndPass);
}

int shortcutDigit(int key)
{
    // The digit key codes are consecutive, so Key_3 minus Key_0 gives 3.
    return key >= Qt::Key_1 && key <= Qt::Key_9 ? key - Qt::Key_0 : 0;
}

QString textIgnoringModifiers(int key)
{
    // Qt's codes in this range equal the ASCII codes, with letters in upper case: Key_A becomes
    // "A", then "a". Function and arrow keys lie above it and give an empty string.
    if (key < Qt::Key_Space || key > Qt::Key_AsciiTilde)
        return {};
    return QString(QChar(key)).toLower();
}

} // namespace PanelKeys
