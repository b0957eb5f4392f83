/*
 * Puts one icon in the system tray and turns its activations into clicked() signals. The owner
 * answers by passing entries to popUpMenu(), which builds a QMenu for that one opening, waits
 * until it closes and then runs the chosen action. fill() and popUpMenu() share a list of actions,
 * and a QAction finds its own through the index it carries as data.
 */
#include "Platform/Shell/StatusItem.h"

#include "Platform/Core/KeyNames.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {
// Tray icons are drawn at these sizes by the common tray hosts.
constexpr int iconSizes[] = {16, 22, 24, 32, 48};

QIcon iconFromSvg(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isReadable())
        return {};
    QIcon icon(path);
    // A file that is not a drawable image gives no pixmap.
    if (icon.pixmap(iconSizes[0]).isNull())
        return {};
    for (int size : iconSizes)
        icon.addFile(path, QSize(size, size));
    return icon;
}
} // namespace

StatusItem::StatusItem(QObject* parent)
    : QObject(parent)
    , tray_(new QSystemTrayIcon(this))
{
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The signal carries no modifier state, so the keyboard is asked at the moment of the
        // click.
        handleActivation(reason, QGuiApplication::queryKeyboardModifiers());
    });
}

StatusItem::~StatusItem() = default;

bool StatusItem::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusItem::show()
{
    tray_->show();
}

bool StatusItem::showMessage(const QString& title, const QString& text)
{
    if (!tray_->isVisible() || !isTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return false;
    tray_->showMessage(title, text, QSystemTrayIcon::Warning);
    return true;
}

void StatusItem::setImage(const QString& path)
{
    icon_ = iconFromSvg(path);
    // A path that gave no icon is remembered as empty, so imagePath() and hasImage() agree.
    imagePath_ = icon_.isNull() ? QString() : path;
    tray_->setIcon(icon_);
}

void StatusItem::setAccessibilityDescription(const QString& text)
{
    description_ = text;
    applyToolTip();
}

void StatusItem::setToolTip(const QString& text)
{
    toolTip_ = text;
    applyToolTip();
}

void StatusItem::applyToolTip()
{
    tray_->setToolTip(toolTip_.isEmpty() ? description_ : toolTip_);
}

void StatusItem::handleActivation(int reason, Qt::KeyboardModifiers modifiers)
{
    switch (static_cast<QSystemTrayIcon::ActivationReason>(reason)) {
    case QSystemTrayIcon::Context:
        emit clicked(Click::menu);
        break;
    case QSystemTrayIcon::Trigger:
        emit clicked(modifiers.testFlag(Qt::MetaModifier) ? Click::menu : Click::primary);
        break;
    // Double and middle clicks end here and report nothing.
    default:
        break;
    }
}

void StatusItem::popUpMenu(const QList<MenuEntry>& entries)
{
    QMenu menu;
    std::vector<std::function<void()>> actions;
    fill(menu, entries, actions);
    // The chosen action runs once the menu has closed, as a menu's action does.
    std::function<void()> chosen;
    // The search also reaches the actions of submenus, whose menus are children of this one.
    // Separators, submenu titles and entries without an action carry no data, so ok stays false
    // and they are not connected.
    for (QAction* action : menu.findChildren<QAction*>()) {
        bool ok = false;
        const int index = action->data().toInt(&ok);
        if (ok)
            connect(action, &QAction::triggered, this, [&chosen, &actions, index] { chosen = actions[index]; });
    }
    // Either way of showing must return only after the choice is made: chosen is read right
    // afterwards, and the connected lambdas refer to locals of this function.
    if (presenter_)
        presenter_(menu);
    else
        menu.exec(QCursor::pos());
    if (chosen)
        chosen();
}

void StatusItem::fill(QMenu& menu, const QList<MenuEntry>& entries, std::vector<std::function<void()>>& actions)
{
    for (const MenuEntry& entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        const QIcon icon = entry.iconName.isEmpty() ? QIcon() : QIcon::fromTheme(entry.iconName);
        // An entry with a submenu serves only as its title; its own action, key and enabled flag
        // are not used.
        if (!entry.submenu.isEmpty()) {
            QMenu* sub = menu.addMenu(icon, entry.title);
            fill(*sub, entry.submenu, actions);
            continue;
        }
        // The key is shown only, after a tab (a tray menu has no window for a
        // shortcut to fire in), with the names the rest of the program uses.
        const QString keyText = KeyNames::text(entry.keyEquivalent);
        QAction* action = menu.addAction(icon, keyText.isEmpty() ? entry.title : entry.title + u'\t' + keyText);
        action->setEnabled(entry.enabled);
        if (entry.action) {
            // Taken before the push, the size is the index the action is about to get: the third
            // one gets 2. One list serves all submenu levels, so no index repeats.
            action->setData(static_cast<int>(actions.size()));
            actions.push_back(entry.action);
        }
    }
}

QRect StatusItem::geometry() const
{
    return tray_->geometry();
}
