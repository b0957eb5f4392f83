#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class ClipboardPanelViewState;
class PanelViewActions;

// Return, Escape and typing in the panel, and the slash commands typed into
// its search field. Return pastes the selected item in its column's display
// order, or runs "/clear" or "/emoji"; Escape ends a label edit, else empties
// the search, else hides the panel; a printable key moves the focus into the
// search field. Every handler answers whether it consumed the key. Main
// thread only.
class PanelKeyCommands {
public:
    enum class SlashCommand { clear, emoji };

    // The view's side comes through actions; "/emoji" opens the character
    // palette (none: nothing opens).
    PanelKeyCommands(
        ClipboardPanelViewState& view, PanelViewActions& actions, std::function<void()> openCharacterPalette = {});

    bool handleReturnKey();
    bool handleEscapeKey();
    bool handlePrintableKey();
    void runSlashCommand(const QString& text);
    void pasteSelection();

    // The command the whole lower-cased text names: no trimming, no prefix.
    static std::optional<SlashCommand> slashCommand(const QString& text);
    // The one command the lower-cased text begins, when it is not already
    // that command; absent for none or several.
    static std::optional<QString> completeSlashCommand(const QString& text);

private:
    ClipboardPanelViewState& view_;
    PanelViewActions& actions_;
    std::function<void()> openCharacterPalette_;
};
