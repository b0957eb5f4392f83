/*
 * Builds the entries of the search bar's menu from two flags, top to bottom as they are to be
 * shown. Nothing is stored between calls, so a list made before a flag changed keeps its old
 * titles and entries.
 */
#include "Panel/Views/SearchBarMenu.h"

#include <QCoreApplication>

namespace {

// A free function has no class context for translation, so the texts are looked up under
// "SearchBar"; catalogue entries must use that same context.
QString tr(const char* text)
{
    return QCoreApplication::translate("SearchBar", text);
}

} // namespace

QList<SearchBarMenuItem> searchBarMenuItems(bool isPinned, bool canClearColumn)
{
    using Action = SearchBarMenuItem::Action;
    QList<SearchBarMenuItem> items;
    items << SearchBarMenuItem{.action = Action::togglePin,
        .title = isPinned ? tr("Unpin") : tr("Pin"),
        .symbol = isPinned ? QStringLiteral("pin.slash") : QStringLiteral("pin")};
    items << SearchBarMenuItem{.action = Action::divider};
    // With this entry the list has seven items, without it six, so the later ones shift by one:
    // tell items apart by action, not by index.
    if (canClearColumn)
        items << SearchBarMenuItem{.action = Action::clearColumn,
            .title = tr("Clear Column"),
            .symbol = QStringLiteral("trash"),
            .destructive = true};
    items << SearchBarMenuItem{.action = Action::clearHistory,
        .title = tr("Clear History"),
        .symbol = QStringLiteral("trash"),
        .destructive = true};
    items << SearchBarMenuItem{.action = Action::divider};
    items << SearchBarMenuItem{
        .action = Action::openSettings, .title = tr("Settings..."), .symbol = QStringLiteral("gearshape")};
    items << SearchBarMenuItem{.action = Action::quit, .title = tr("Quit Stovary"), .symbol = QStringLiteral("power")};
    return items;
}
