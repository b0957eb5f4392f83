/*
 * Holds the values the settings tabs share and announces their changes by signals. Each setter
 * compares first, stores second and signals last, so a slot that reads the state back gets the new
 * value.
 */
#include "Settings/SettingsViewState.h"

#include "Model/NotificationNames.h"

SettingsViewState::SettingsViewState(QObject* parent)
    : QObject(parent)
{
}

void SettingsViewState::setSelectedTab(int tab)
{
    // Dropping the current tab also ends the circle between this state and the window's tab
    // widget, which set each other.
    if (tab < 0 || tab >= tabCount || tab == selectedTab_)
        return;
    selectedTab_ = tab;
    emit selectedTabChanged(tab);
}

void SettingsViewState::handleSelectTab(const QVariantMap& userInfo)
{
    // A missing key gives an invalid QVariant, which the type check below drops.
    const QVariant value = userInfo.value(NotificationKey::tab);
    const auto type = value.typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong)
        return;
    // A tag outside the six tabs would leave the window on no tab.
    const qint64 tab = value.toLongLong();
    // The range is checked on 64 bits before the cast: 4294967296 cut to 32 bits would be 0 and
    // select the first tab.
    if (tab < 0 || tab >= tabCount)
        return;
    setSelectedTab(static_cast<int>(tab));
}

void SettingsViewState::setDraggedFormat(const std::optional<QString>& format)
{
    if (format == draggedFormat_)
        return;
    draggedFormat_ = format;
    emit draggedFormatChanged();
}

void SettingsViewState::setCanPostEvents(bool value)
{
    if (value == canPostEvents_)
        return;
    canPostEvents_ = value;
    emit canPostEventsChanged();
}

void SettingsViewState::setHistoryLimitText(const QString& text)
{
    if (text == historyLimitText_)
        return;
    historyLimitText_ = text;
    emit historyLimitTextChanged();
}

void SettingsViewState::setNewExclusionPattern(const QString& text)
{
    if (text == newExclusionPattern_)
        return;
    newExclusionPattern_ = text;
    emit newExclusionPatternChanged();
}

void SettingsViewState::setExclusionError(const std::optional<QString>& error)
{
    if (error == exclusionError_)
        return;
    exclusionError_ = error;
    emit exclusionErrorChanged();
}
