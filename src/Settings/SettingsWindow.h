#pragma once

#include "Settings/SettingsServices.h"
#include "Settings/SettingsViewState.h"

#include <QWidget>

class AppearanceTab;
class ColorsTab;
class ExclusionsTab;
class GeneralTab;
class HistoryTab;
class QButtonGroup;
class QTabWidget;
class ShortcutsTab;

// The settings window: six tabs in a fixed 450 × 664 frame, over the view
// state they share. Another part of the program opens it through
// "openSettingsRequest" and picks a tab through "settingsSelectTab".
// No text field keeps the keyboard focus by accident: the focus is cleared
// when the window shows, when the tab changes and on a click that no
// control takes.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize frameSize{450, 664};
    static inline const QString windowTitle = QStringLiteral("Stovary Settings");

    explicit SettingsWindow(SettingsServices services, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Shows, raises and activates the window (on its last tab).
    void open();
    // Ends any editing in the window.
    void clearFocus();
    void showAcknowledgements();

    SettingsViewState& state() { return state_; }
    QTabWidget* tabs() const { return tabs_; }
    GeneralTab* generalTab() const { return general_; }
    AppearanceTab* appearanceTab() const { return appearance_; }
    ColorsTab* colorsTab() const { return colors_; }
    HistoryTab* historyTab() const { return history_; }
    ShortcutsTab* shortcutsTab() const { return shortcuts_; }
    ExclusionsTab* exclusionsTab() const { return exclusions_; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The tabs' symbols in the window's text colour.
    void paintTabSymbols();

    SettingsServices services_;
    SettingsViewState state_;
    QTabWidget* tabs_ = nullptr;
    QButtonGroup* stripButtons_ = nullptr;
    GeneralTab* general_ = nullptr;
    AppearanceTab* appearance_ = nullptr;
    ColorsTab* colors_ = nullptr;
    HistoryTab* history_ = nullptr;
    ShortcutsTab* shortcuts_ = nullptr;
    ExclusionsTab* exclusions_ = nullptr;
    quint64 selectTabObserver_ = 0;
};
