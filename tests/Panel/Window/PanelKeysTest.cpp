/*
 * Checks the two tables that turn a key press into a panel action. windowAction() maps a key and
 * its exact modifiers to text size, settings or tab movement; route() decides whether a key
 * pastes, selects a tab, is typed into the search or label, or passes on. Both treat a modifier
 * still held from the shortcut that opened the panel as if it were not pressed. The tests build an
 * event, change one field at a time and compare the decision.
 */
#include "Panel/Window/PanelKeys.h"

#include <gtest/gtest.h>

using PanelKeys::WindowAction;
using Kind = PanelKeys::ShellDecision::Kind;

namespace {
constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers meta = Qt::MetaModifier;
constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;

// Builds an event for a panel with a search field. The text stays empty unless given, while the
// text without modifiers is worked out from the key code, so route() can still type a character
// when a modifier has changed or removed the text.
PanelKeys::ShellKeyEvent key(int code, Qt::KeyboardModifiers modifiers, QString text = {})
{
    PanelKeys::ShellKeyEvent e;
    e.key = code;
    e.modifiers = modifiers;
    e.text = std::move(text);
    e.textIgnoringModifiers = PanelKeys::textIgnoringModifiers(code);
    e.hasSearchField = true;
    return e;
}
} // namespace

TEST(PanelKeys, WindowKeysChangeTheTextSizeOpenSettingsAndMoveBetweenTabs)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // True when Meta is left over from the opening shortcut, so it must not turn Tab into a
        // backward step.
        bool metaFromShortcut;
        WindowAction action;
    };
    // Qt reports the shifted key, so plus and underscore arrive as keys of their own with Shift
    // set, and Shift+Tab arrives as Key_Backtab. An extra Alt makes a shortcut pass.
    const Case cases[] = {
        {Qt::Key_Equal, ctrl, false, WindowAction::FontLarger},
        {Qt::Key_Plus, ctrl | shift, false, WindowAction::FontLarger},
        {Qt::Key_Minus, ctrl, false, WindowAction::FontSmaller},
        {Qt::Key_Underscore, ctrl | shift, false, WindowAction::FontSmaller},
        {Qt::Key_0, ctrl, false, WindowAction::FontReset},
        {Qt::Key_Equal, ctrl | alt, false, WindowAction::Pass},
        {Qt::Key_Equal, none, false, WindowAction::Pass},
        {Qt::Key_Comma, ctrl, false, WindowAction::OpenSettings},
        {Qt::Key_Less, ctrl | shift, false, WindowAction::Pass}, // Ctrl+Shift+, is no settings key
        {Qt::Key_Tab, none, false, WindowAction::TabForward},
        {Qt::Key_Backtab, shift, false, WindowAction::TabBackward},
        {Qt::Key_Tab, ctrl, false, WindowAction::TabForward},
        {Qt::Key_Backtab, ctrl | shift, false, WindowAction::TabBackward},
        {Qt::Key_Tab, meta, true, WindowAction::TabForward}, // Meta still held from Super+Space
        {Qt::Key_Tab, meta, false, WindowAction::TabBackward}, // Meta pressed anew
        {Qt::Key_Backtab, meta | shift, true, WindowAction::TabBackward},
        {Qt::Key_A, none, false, WindowAction::Pass},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelKeys::windowAction(c.key, c.modifiers, c.metaFromShortcut), c.action)
            << std::hex << c.key << " " << c.modifiers.toInt();
}

TEST(PanelKeys, NumberShortcutsPasteOnceSelectTabsWhenLockedAndTypeWhenHeldFromTheShortcut)
{
    auto e = key(Qt::Key_3, ctrl);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(PanelKeys::route(e), (PanelKeys::ShellDecision{Kind::PasteItemByNumber, 3, {}, true}));
    e.isAutoRepeat = true;
    // A held key is swallowed: it neither pastes again nor reaches the search field as a digit.
    EXPECT_EQ(PanelKeys::route(e).kind, Kind::Consume);

    // Ctrl still held from the shortcut that opened the panel: the digit is typed.
    e = key(Qt::Key_3, ctrl);
    // With Ctrl discounted the key counts as a plain 3. The event has no text, so the typed digit
    // comes from the key code.
    e.residual = ctrl;
    EXPECT_EQ(PanelKeys::route(e), (PanelKeys::ShellDecision{Kind::TypeIntoSearch, 0, QStringLiteral("3"), false}));

    EXPECT_EQ(PanelKeys::route(key(Qt::Key_0, ctrl)).kind, Kind::Pass); // 0 never acts
    EXPECT_EQ(PanelKeys::route(key(Qt::Key_1, ctrl | alt)).kind, Kind::Pass); // not exactly Ctrl

    e = key(Qt::Key_4, meta);
    // Meta with a digit selects a tab only while the layout is locked to tabs.
    e.layoutLock = PanelController::LayoutLock::tabs;
    EXPECT_EQ(PanelKeys::route(e), (PanelKeys::ShellDecision{Kind::SelectTabByNumber, 4, {}, true}));
    e.layoutLock = PanelController::LayoutLock::none; // in columns Meta+4 types the digit
    EXPECT_EQ(PanelKeys::route(e).kind, Kind::TypeIntoSearch);

    e = key(Qt::Key_2, ctrl);
    // An open item menu gets the key first, so the same Ctrl+2 must not paste behind it.
    e.itemMenuOpen = true;
    EXPECT_EQ(PanelKeys::route(e).kind, Kind::Pass);
}

TEST(PanelKeys, TypingLandsInTheSearchFieldOrThePendingLabelAndNavigationKeysPass)
{
    // These pass even with Ctrl held, before any typing rule is applied.
    for (const int navigation : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Up, Qt::Key_Left})
        EXPECT_EQ(PanelKeys::route(key(navigation, ctrl)).kind, Kind::Pass) << navigation;

    auto e = key(Qt::Key_A, none, QStringLiteral("a"));
    // The field gets the focus and the event goes on, so the first letter is not lost. With the
    // focus already there, or without a field, nothing is left to do.
    EXPECT_EQ(PanelKeys::route(e).kind, Kind::FocusSearchAndPass);
    e.searchFieldFocused = true;
    EXPECT_EQ(PanelKeys::route(e).kind, Kind::Pass);
    e.searchFieldFocused = false;
    e.hasSearchField = false;
    EXPECT_EQ(PanelKeys::route(e).kind, Kind::Pass);

    e = key(Qt::Key_A, shift, QStringLiteral("A"));
    e.labelEditing = true;
    // While the label's field is still being made, letters are collected; once it is ready they
    // pass straight to it.
    EXPECT_EQ(PanelKeys::route(e), (PanelKeys::ShellDecision{Kind::BufferForLabel, 0, QStringLiteral("A"), false}));
    e.labelFieldReady = true;
    EXPECT_EQ(PanelKeys::route(e).kind, Kind::Pass);

    // Ctrl+A carries a control character as its text, which must not be typed.
    EXPECT_EQ(PanelKeys::route(key(Qt::Key_A, ctrl, QStringLiteral("\x01"))).kind, Kind::Pass);
    EXPECT_EQ(PanelKeys::route(key(Qt::Key_Shift, shift)).kind, Kind::Pass); // no text
    // Alt types its base character into the search; Meta+Space does not.
    EXPECT_EQ(PanelKeys::route(key(Qt::Key_E, alt, QStringLiteral("é"))),
        (PanelKeys::ShellDecision{Kind::TypeIntoSearch, 0, QStringLiteral("e"), false}));
    EXPECT_EQ(PanelKeys::route(key(Qt::Key_Space, meta, QStringLiteral(" "))).kind, Kind::Pass);
}
