/*
 * Decides what Return, Escape and a typed character do from the panel's present state. Return and
 * Escape first end a label edit if one is open, and otherwise go by the search text.
 * handleReturnKey sends text starting with a slash to runSlashCommand and otherwise calls
 * pasteSelection, so the search field doubles as a command line. The two static functions only
 * compare text with the command table and change nothing.
 */
#include "Panel/State/Selection/PanelKeyCommands.h"

#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/PanelViewActions.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/Search/SearchFieldState.h"

#include <array>

namespace {

// The texts must be lower case, because both lookups compare them with lower-cased input.
struct NamedCommand {
    QLatin1StringView text;
    PanelKeyCommands::SlashCommand command;
};

// In the order completion offers them.
constexpr std::array<NamedCommand, 2> slashCommands{{
    {QLatin1StringView("/clear"), PanelKeyCommands::SlashCommand::clear},
    {QLatin1StringView("/emoji"), PanelKeyCommands::SlashCommand::emoji},
}};

} // namespace

PanelKeyCommands::PanelKeyCommands(
    ClipboardPanelViewState& view, PanelViewActions& actions, std::function<void()> openCharacterPalette)
    : view_(view)
    , actions_(actions)
    , openCharacterPalette_(std::move(openCharacterPalette))
{
}

std::optional<PanelKeyCommands::SlashCommand> PanelKeyCommands::slashCommand(const QString& text)
{
    const QString lowered = text.toLower();
    for (const NamedCommand& named : slashCommands) {
        if (lowered == named.text)
            return named.command;
    }
    return std::nullopt;
}

std::optional<QString> PanelKeyCommands::completeSlashCommand(const QString& text)
{
    const QString lowered = text.toLower();
    std::optional<QString> match;
    for (const NamedCommand& named : slashCommands) {
        if (!QString(named.text).startsWith(lowered))
            continue;
        // A second match makes the text ambiguous: "/" and the empty text begin both commands and
        // give nothing, while "/E" gives "/emoji".
        if (match)
            return std::nullopt;
        match = QString(named.text);
    }
    if (match == lowered)
        return std::nullopt;
    return match;
}

bool PanelKeyCommands::handleReturnKey()
{
    if (actions_.isLabelEditing()) {
        actions_.endLabelEdit();
        return true;
    }
    const QString text = view_.searchState().text();
    // Text with a leading slash never pastes: an unknown command such as "/foo" does nothing, yet
    // the key is consumed.
    if (text.startsWith(QLatin1Char('/')))
        runSlashCommand(text);
    else
        pasteSelection();
    return true;
}

void PanelKeyCommands::runSlashCommand(const QString& text)
{
    const auto command = slashCommand(text);
    if (!command)
        return;
    switch (*command) {
    case SlashCommand::clear:
        view_.searchState().setText({});
        view_.requestClearHistory();
        break;
    case SlashCommand::emoji:
        // Emoji mode is on before the emptied text is handled, so the
        // search handler waits for the picked emoji.
        view_.setIsEmojiMode(true);
        view_.searchState().setText({});
        if (openCharacterPalette_)
            openCharacterPalette_();
        break;
    }
}

void PanelKeyCommands::pasteSelection()
{
    view_.ensureSelectableColumn();
    const PanelSelectionState& selection = view_.selectionState();
    const auto index = selection.selectedItemIndex();
    const int column = selection.selectedColumnIndex();
    const CategoryEntries& visible = view_.cachedCategories().visible;
    if (!index || column < 0 || column >= static_cast<int>(visible.size()))
        return;
    const CategoryEntry& entry = visible[static_cast<std::size_t>(column)];
    // The selected index counts in display order, so it must be looked up in visualItems and not
    // in entry.items.
    const ClipboardItemList order = view_.visualItems(entry.title, entry.items);
    if (*index < 0 || *index >= static_cast<int>(order.size()))
        return;
    actions_.pasteItem(order[static_cast<std::size_t>(*index)]);
}

bool PanelKeyCommands::handleEscapeKey()
{
    // Each press undoes one layer only, so an open label edit and a search text are both dealt
    // with before the panel hides.
    if (actions_.isLabelEditing())
        actions_.endLabelEdit();
    else if (!view_.searchState().text().isEmpty())
        view_.searchState().setText({});
    else
        actions_.hidePanel();
    return true;
}

bool PanelKeyCommands::handlePrintableKey()
{
    if (actions_.isSearchFocused() || actions_.isLabelEditing() || actions_.isLabelEditPending())
        return false;
    actions_.focusSearch();
    // Not consumed even after the focus has moved, so the key's character can still go to the
    // search field.
    return false;
}
