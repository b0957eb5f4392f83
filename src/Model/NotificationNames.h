#pragma once

#include <QString>

// The application's own notification names on NotificationCenter::defaultCenter().
// Every notification is posted without a sender; only settingsSelectTab
// ("tab") and selectTabByNumber / pasteItemByNumber ("digit") carry user info,
// with integer values.
namespace NotificationName {
inline const QString panelWillShow = QStringLiteral("panelWillShow");
inline const QString panelDidHide = QStringLiteral("panelDidHide");
inline const QString focusSearchAndType = QStringLiteral("focusSearchAndType");
inline const QString openSettingsRequest = QStringLiteral("openSettingsRequest");
inline const QString settingsSelectTab = QStringLiteral("settingsSelectTab");
inline const QString openSettingsDebug = QStringLiteral("openSettingsDebug");
inline const QString tabNavigateForward = QStringLiteral("tabNavigateForward");
inline const QString tabNavigateBackward = QStringLiteral("tabNavigateBackward");
inline const QString selectTabByNumber = QStringLiteral("selectTabByNumber");
inline const QString pasteItemByNumber = QStringLiteral("pasteItemByNumber");
inline const QString detectCodeSettingChanged = QStringLiteral("detectCodeSettingChanged");
inline const QString codeThemeChanged = QStringLiteral("codeThemeChanged");
inline const QString activationModeChanged = QStringLiteral("activationModeChanged");
inline const QString liquidGlassSettingChanged = QStringLiteral("liquidGlassSettingChanged");
inline const QString capturePauseChanged = QStringLiteral("capturePauseChanged");
inline const QString volumesDidChange = QStringLiteral("volumesDidChange");
// A save failed because the history store is damaged or can only be read:
// capture would stop, so the store must be recovered as at start.
inline const QString historyStoreDamaged = QStringLiteral("historyStoreDamaged");
} // namespace NotificationName

namespace NotificationKey {
inline const QString tab = QStringLiteral("tab");
inline const QString digit = QStringLiteral("digit");
} // namespace NotificationKey
