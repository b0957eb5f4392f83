#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// The view state the settings window's tabs share, for the life of the
// window. Every setter signals only on a real change.
class SettingsViewState : public QObject {
    Q_OBJECT
public:
    static constexpr int tabCount = 6;
    enum Tab { general = 0, appearance, colors, history, shortcuts, exclusions };

    explicit SettingsViewState(QObject* parent = nullptr);

    int selectedTab() const { return selectedTab_; }
    void setSelectedTab(int tab);
    // A "settingsSelectTab" request: an integer under "tab" naming one of
    // the six tabs selects it; anything else is ignored.
    void handleSelectTab(const QVariantMap& userInfo);

    // The raw name of the colour format whose row is being dragged.
    const std::optional<QString>& draggedFormat() const { return draggedFormat_; }
    void setDraggedFormat(const std::optional<QString>& format);

    bool canPostEvents() const { return canPostEvents_; }
    void setCanPostEvents(bool value);

    QString historyLimitText() const { return historyLimitText_; }
    void setHistoryLimitText(const QString& text);

    QString newExclusionPattern() const { return newExclusionPattern_; }
    void setNewExclusionPattern(const QString& text);
    std::optional<QString> exclusionError() const { return exclusionError_; }
    void setExclusionError(const std::optional<QString>& error);

signals:
    void selectedTabChanged(int tab);
    void draggedFormatChanged();
    void canPostEventsChanged();
    void historyLimitTextChanged();
    void newExclusionPatternChanged();
    void exclusionErrorChanged();

private:
    int selectedTab_ = general;
    std::optional<QString> draggedFormat_;
    bool canPostEvents_ = false;
    QString historyLimitText_;
    QString newExclusionPattern_;
    std::optional<QString> exclusionError_;
};
