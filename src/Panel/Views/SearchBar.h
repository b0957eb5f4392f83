#pragma once

#include <QWidget>

#include <functional>

class PanelBackdrop;
class PrimaryCursorTextField;
class QMenu;
class SymbolButton;

// The row at the top of the panel: a magnifier, the search field, a clear
// button while there is text and, outside the compact layout, a pin
// indicator while the panel is pinned and the actions menu. It keeps no
// state of its own beyond the pointer over the pin: the panel view pushes
// the text, the pinned state and the layout in, and hears every change back
// through the callbacks.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // The user edited the text or cleared it.
        std::function<void(const QString&)> onTextChange;
        std::function<void(bool)> onPinnedChange;
        std::function<void()> onClearHistory;
        // Defaults: post "openSettingsRequest"; quit the application.
        std::function<void()> onOpenSettings;
        std::function<void()> onQuit;
    };

    explicit SearchBar(Actions actions, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setPinned(bool pinned);
    bool isPinned() const { return isPinned_; }
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    // Absent: the menu has no "Clear Column".
    void setOnClearColumn(std::function<void()> onClearColumn);
    // The history toggle's fade of the magnifier, the field and the clear
    // button (the pin and the menu stay fully shown).
    void setContentOpacity(double opacity);
    // Hands the panel window's picture to the field (see PrimaryCursorTextField).
    void setPanelBackdrop(PanelBackdrop* backdrop);

    PrimaryCursorTextField* field() const { return field_; }
    SymbolButton* magnifier() const { return magnifier_; }
    SymbolButton* clearButton() const { return clearButton_; }
    SymbolButton* pinIndicator() const { return pinIndicator_; }
    SymbolButton* menuButton() const { return menuButton_; }
    // The actions menu as it would open now.
    QMenu* buildMenu(QWidget* parent);
    // The settings action the bar runs without a custom one.
    static void postOpenSettingsRequest();

private:
    void applyLayoutMode();
    void refreshVisibility();
    void setTextFromBar(const QString& text);
    void openMenu();

    Actions actions_;
    std::function<void()> onClearColumn_;
    bool isPinned_ = false;
    bool compact_ = false;
    bool isPinHovering_ = false;
    PrimaryCursorTextField* field_ = nullptr;
    SymbolButton* magnifier_ = nullptr;
    SymbolButton* clearButton_ = nullptr;
    QWidget* trailingCluster_ = nullptr;
    SymbolButton* pinIndicator_ = nullptr;
    SymbolButton* menuButton_ = nullptr;
};
