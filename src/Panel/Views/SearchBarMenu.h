#pragma once

#include <QList>
#include <QString>

// The items of the search bar's actions menu for the panel's state.
struct SearchBarMenuItem {
    enum class Action { togglePin, divider, clearColumn, clearHistory, openSettings, quit };
    Action action;
    QString title;
    QString symbol;
    bool destructive = false;
};

// Pin or Unpin, divider, Clear Column (only when the column can be cleared),
// Clear History, divider, Settings..., Quit Stovary.
QList<SearchBarMenuItem> searchBarMenuItems(bool isPinned, bool canClearColumn);
