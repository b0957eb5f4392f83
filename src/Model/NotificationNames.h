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
// A copied picture was too large to keep; "width" and "height" give its size.
inline const QString imageRefused = QStringLiteral("imageRefused");
} // namespace NotificationName

namespace NotificationKey {
inline const QString tab = QStringLiteral("tab");
inline const QString digit = QStringLiteral("digit");
inline const QString width = QStringLiteral("width");
inline const QString height = QStringLiteral("height");
} // namespace NotificationKey
