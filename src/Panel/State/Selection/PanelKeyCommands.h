#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ClipboardItem;
class ClipboardPanelViewState;

// Return, Escape and typing in the panel, and the slash commands typed into
// its search field. Return pastes the selected item in its column's display
// order, or runs "/clear" or "/emoji"; Escape ends a label edit, else empties
// the search, else hides the panel; a printable key moves the focus into the
// search field. Every handler answers whether it consumed the key. Main
// thread only.
class PanelKeyCommands {
public:
    enum class SlashCommand { clear, emoji };

    // The widgets' side; a hook left empty does nothing (answers false).
    struct Hooks {
        std::function<bool()> isLabelEditing;
        // A label edit was asked for and its field is not shown yet.
        std::function<bool()> isLabelEditPending;
        std::function<void()> endLabelEdit;
        std::function<bool()> isSearchFocused;
        std::function<void()> focusSearch;
        // Pastes as Return does: a held Ctrl does not keep the panel open.
        std::function<void(const std::shared_ptr<ClipboardItem>&)> pasteItem;
        std::function<void()> openCharacterPalette;
        std::function<void()> hidePanel;
    };

    PanelKeyCommands(ClipboardPanelViewState& view, Hooks hooks);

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
    bool ask(const std::function<bool()>& hook) const { return hook && hook(); }
    static void call(const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }

    ClipboardPanelViewState& view_;
    Hooks hooks_;
};
