#pragma once

#include "Settings/FormPage.h"

#include <QTimer>

class AppSettings;
class QPushButton;
class QStackedWidget;
class SettingsViewState;
class ShortcutRecorder;
struct SettingsServices;

// The Shortcuts tab: how the panel is summoned (the recorded global
// shortcut or a double-tapped modifier), the paste permission, and a
// reference of the panel's own keys.
class ShortcutsTab : public FormPage {
    Q_OBJECT
public:
    struct Reference {
        QString keys;
        QString description;
    };
    static const QList<Reference>& panelShortcuts();
    static constexpr std::chrono::seconds pollInterval{1};

    ShortcutsTab(SettingsServices& services, SettingsViewState& state, QWidget* parent = nullptr);

    ShortcutRecorder* recorder() const { return recorder_; }
    bool isPolling() const { return poll_.isActive(); }
    // One poll: asks whether the paste permission is granted now.
    void watchAccessibilityTrust();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void addQuickAccessSection();
    void addReferenceSection();
    void addLimitationsSection();
    void showActivationMode();
    void refreshFooter();
    void restartPoll();

    SettingsServices& services_;
    SettingsViewState& state_;
    AppSettings& settings_;
    QStackedWidget* modeRow_ = nullptr;
    ShortcutRecorder* recorder_ = nullptr;
    ToneLabel* recorderMessage_ = nullptr;
    FormSection* quickAccess_ = nullptr;
    QPushButton* allow_ = nullptr;
    QList<QPushButton*> modeButtons_;
    QTimer poll_;
};
