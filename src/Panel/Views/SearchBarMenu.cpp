#include "Panel/Views/SearchBarMenu.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("SearchBar", text);
}

} // namespace

QList<SearchBarMenuItem> searchBarMenuItems(bool isPinned, bool canClearColumn)
{
    using Action = SearchBarMenuItem::Action;
    QList<SearchBarMenuItem> items;
    items << SearchBarMenuItem{Action::togglePin, isPinned ? tr("Unpin") : tr("Pin"),
        isPinned ? QStringLiteral("pin.slash") : QStringLiteral("pin")};
    items << SearchBarMenuItem{Action::divider, {}, {}};
    if (canClearColumn)
        items << SearchBarMenuItem{Action::clearColumn, tr("Clear Column"), QStringLiteral("trash"), true};
    items << SearchBarMenuItem{Action::clearHistory, tr("Clear History"), QStringLiteral("trash"), true};
    items << SearchBarMenuItem{Action::divider, {}, {}};
    items << SearchBarMenuItem{Action::openSettings, tr("Settings..."), QStringLiteral("gearshape")};
    items << SearchBarMenuItem{Action::quit, tr("Quit Stovary"), QStringLiteral("power")};
    return items;
}
