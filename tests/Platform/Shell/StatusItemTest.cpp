/*
 * Drives StatusItem without a desktop tray: activations are passed straight to handleActivation(),
 * and a presenter callback takes the place of a menu on screen. popUpMenu() builds a QMenu from
 * the entries, hands it to the presenter and runs the chosen action once the presenter has
 * returned. The last test checks that the item forgets its image when a new path cannot be read.
 */
#include "Platform/Core/Bundle.h"
#include "Platform/Shell/StatusItem.h"

#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace {
using Entry = StatusItem::MenuEntry;

Entry command(const QString& title, std::function<void()> action)
{
    Entry e;
    e.title = title;
    e.action = std::move(action);
    return e;
}

// The search takes in submenus, since findChildren() is recursive. It gives null when no title
// matches, and the callers use the result without a check.
QAction* findAction(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.findChildren<QAction*>()) {
        // An action's text may be "title, tab, shortcut"; only the part before the tab is
        // compared.
        if (action->text().section(u'\t', 0, 0) == title)
            return action;
    }
    return nullptr;
}
} // namespace

TEST(StatusItem, ClicksAreRoutedByButtonAndTheMetaKey)
{
    StatusItem item;
    QSignalSpy spy(&item, &StatusItem::clicked);
    item.handleActivation(QSystemTrayIcon::Trigger, Qt::NoModifier);
    item.handleActivation(QSystemTrayIcon::Context, Qt::NoModifier);
    item.handleActivation(QSystemTrayIcon::Trigger, Qt::MetaModifier);
    item.handleActivation(QSystemTrayIcon::DoubleClick, Qt::NoModifier);
    // Four activations give three signals: the double click adds none, so it cannot act as a
    // second primary click.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].value<StatusItem::Click>(), StatusItem::Click::primary);
    EXPECT_EQ(spy[1][0].value<StatusItem::Click>(), StatusItem::Click::menu);
    EXPECT_EQ(spy[2][0].value<StatusItem::Click>(), StatusItem::Click::menu);
}

TEST(StatusItem, MenuIsBuiltFromEntriesAndTheChosenActionRunsAfterItCloses)
{
    StatusItem item;
    QStringList ran;
    bool menuOpen = false;
    Entry sub;
    sub.title = QStringLiteral("Pause Copying");
    // The flag is captured by reference, so the action records whether the menu is open when it
    // runs, not when the entry is made.
    sub.submenu = {command(QStringLiteral("For 1 Hour"), [&] { ran << (menuOpen ? "inside" : "after"); })};
    Entry disabled;
    disabled.title = QStringLiteral("Paused until resumed");
    disabled.enabled = false;
    Entry open = command(QStringLiteral("Open Stovary"), [&] { ran << QStringLiteral("open"); });
    open.keyEquivalent = QKeySequence(Qt::MetaModifier | Qt::Key_Space);
    const QList<Entry> entries{open, Entry::separatorEntry(), sub, disabled};

    QStringList shown;
    item.setMenuPresenter([&](QMenu& menu) {
        menuOpen = true;
        for (QAction* a : menu.actions())
            shown << (a->isSeparator() ? QStringLiteral("---") : a->text());
        EXPECT_FALSE(findAction(menu, QStringLiteral("Paused until resumed"))->isEnabled());
        // The key is shown with the desktop's names, not Qt's "Meta".
        EXPECT_EQ(findAction(menu, QStringLiteral("Open Stovary"))->text(), QStringLiteral("Open Stovary\tSuper+Space"));
        // Triggered while menuOpen is still true: an action run at once would record "inside".
        findAction(menu, QStringLiteral("For 1 Hour"))->trigger();
        menuOpen = false;
    });
    item.popUpMenu(entries);

    // Only the top level is listed, so "For 1 Hour" is absent although it was found and triggered.
    EXPECT_EQ(shown, (QStringList{"Open Stovary\tSuper+Space", "---", "Pause Copying", "Paused until resumed"}));
    EXPECT_EQ(ran, QStringList{"after"});
}

TEST(StatusItem, ImageIsShownOnlyFromAReadableSvg)
{
    StatusItem item;
    const QString icon = Bundle::resource(QStringLiteral("MenuBarIcon"), QStringLiteral("svg"));
    ASSERT_FALSE(icon.isEmpty()) << "the tray icon is part of the resources";
    item.setImage(icon);
    EXPECT_TRUE(item.hasImage());
    EXPECT_EQ(item.imagePath(), icon);

    // A good image is already set, so this also shows that a failed one replaces it with nothing.
    item.setImage(QStringLiteral("/nonexistent/icon.svg"));
    EXPECT_FALSE(item.hasImage());
    EXPECT_TRUE(item.imagePath().isEmpty());
}
