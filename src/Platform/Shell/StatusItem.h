#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QSystemTrayIcon;

// The application's icon in the desktop's system tray. A plain click is
// reported as a primary click, a right click (or a click with the Control
// role key, Meta, held) as a menu click; the owner then builds a fresh menu
// and hands it to popUpMenu(), so no menu stays attached between openings.
// Main thread only.
class StatusItem : public QObject {
    Q_OBJECT
public:
    // One line of a menu: a separator, a command, a disabled text or a submenu.
    struct MenuEntry {
        QString title;
        // The key shown beside the title (display only); empty for none.
        QKeySequence keyEquivalent;
        // Freedesktop icon-theme name; empty for none.
        QString iconName;
        bool enabled = true;
        bool separator = false;
        std::function<void()> action;
        QList<MenuEntry> submenu;

        static MenuEntry separatorEntry()
        {
            MenuEntry entry;
            entry.separator = true;
            return entry;
        }
    };

    enum class Click { primary, menu };

    explicit StatusItem(QObject* parent = nullptr);
    ~StatusItem() override;

    // Whether the desktop offers a tray to show the icon in.
    static bool isTrayAvailable();

    void show();
    // Where the tray shows the icon, in screen coordinates; empty when unknown.
    QRect geometry() const;

    // The icon is drawn from the SVG at path at the tray's size; an empty or
    // unreadable path shows no icon.
    void setImage(const QString& path);
    const QString& imagePath() const { return imagePath_; }
    bool hasImage() const { return !icon_.isNull(); }
    // Spoken name of the icon; the tray protocol has no field of its own for
    // it, so it is shown as the tooltip while no other tooltip is set.
    void setAccessibilityDescription(const QString& text);
    const QString& accessibilityDescription() const { return description_; }
    // Empty removes the tooltip.
    void setToolTip(const QString& text);
    const QString& toolTip() const { return toolTip_; }

    // Shows a warning beside the icon (a desktop notification); false when
    // there is no tray to show it in.
    bool showMessage(const QString& title, const QString& text);

    // Opens a menu made of entries at the pointer and returns when it closes;
    // the chosen entry's action runs after that.
    void popUpMenu(const QList<MenuEntry>& entries);
    // How a menu is shown (tests install one that picks an entry).
    using MenuPresenter = std::function<void(QMenu& menu)>;
    void setMenuPresenter(MenuPresenter presenter) { presenter_ = std::move(presenter); }

    // Routes a tray activation: a trigger with the Meta key held counts as a
    // menu click. Public so tests can drive it without a tray.
    void handleActivation(int reason, Qt::KeyboardModifiers modifiers);

signals:
    void clicked(StatusItem::Click click);

private:
    void applyToolTip();
    // Adds entries to menu; each action's data is its index in actions.
    static void fill(QMenu& menu, const QList<MenuEntry>& entries, std::vector<std::function<void()>>& actions);

    QSystemTrayIcon* tray_;
    QIcon icon_;
    QString imagePath_;
    QString description_;
    QString toolTip_;
    MenuPresenter presenter_;
};
