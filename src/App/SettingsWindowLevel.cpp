/*
 * Listens to the application's focus changes and sets the stay-on-top flag on a window whose
 * object name or title marks it as the settings window.
 */
#include "App/SettingsWindowLevel.h"

#include <QGuiApplication>
#include <QWindow>

SettingsWindowLevel::SettingsWindowLevel(QObject* parent)
    : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &SettingsWindowLevel::handleWindowDidBecomeKey);
}

bool SettingsWindowLevel::isSettingsWindow(const QString& identifier, const QString& title)
{
    if (identifier.contains(QLatin1String("settings")) || title.toLower().contains(QLatin1String("settings")))
        return true;
    for (const QString& tab : settingsTabTitles) {
        if (title == tab)
            return true;
    }
    return false;
}

void SettingsWindowLevel::handleWindowDidBecomeKey(QWindow* window)
{
    if (!window || !isSettingsWindow(window->objectName(), window->title()))
        return;
    // Tested first, so a window that already floats does not get its flags set again at each focus
    // change.
    if (!window->flags().testFlag(Qt::WindowStaysOnTopHint))
        window->setFlag(Qt::WindowStaysOnTopHint, true);
}
