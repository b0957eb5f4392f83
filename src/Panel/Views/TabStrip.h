#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class TabButton;
class ViewModeToggle;

// The tab strip of the tab layout: a button per tab at its natural width,
// scrolled sideways by the wheel (either axis) or by dragging (a drag of 6 px or more scrolls and swallows the
// click under it), and for the Files, Media and Colors tabs a list/grid
// toggle at the trailing end.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    // Follows a new set of titles: keeps the buttons of titles that stay, in the new order.
    void setTabs(const QStringList& titles, std::optional<int> selectedIndex, bool isDark);
    // The row is at least the column width less 20 px wide.
    void setColumnWidth(double width);
    // Whether the list/grid toggle shows, and whether it offers the list (the
    // selected tab is in grid mode) or the grid.
    void setViewModeToggle(bool shown, bool isGrid);

    std::function<void(const QString& title)> onActivateTab;
    std::function<void()> onToggleViewMode;

    // The strip's horizontal content offset.
    int scrollOffset() const;
    void setScrollOffset(int offset);
    QList<TabButton*> buttons() const { return buttons_; }
    bool isViewModeToggleShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TabButton* makeButton(const QString& title, bool isDark);
    void updateRowMinimumWidth();

    QScrollArea* scroll_;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    ViewModeToggle* toggle_;
    QList<TabButton*> buttons_;
    // The hidden buttons of tabs that went, one per title (the strip shows
    // only the panel's few column titles), given back when the tab returns.
    QHash<QString, TabButton*> spare_;
    QStringList titles_;
    double columnWidth_ = 0;
    std::optional<int> dragAnchor_;
    int pressX_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
};
