#pragma once

#include <QObject>
#include <QString>

class QWindow;

// Keeps the settings window above other windows whenever it becomes the
// active window, whichever of its tabs is shown; other windows keep their level.
class SettingsWindowLevel : public QObject {
    Q_OBJECT
public:
    static inline const QString settingsTabTitles[] = {QStringLiteral("General"), QStringLiteral("Appearance"),
        QStringLiteral("Colors"), QStringLiteral("History"), QStringLiteral("Shortcuts"), QStringLiteral("Exclusions")};

    // Watches the application's focus window.
    explicit SettingsWindowLevel(QObject* parent = nullptr);

    // The identifier (object name) contains "settings", the lower-cased
    // title contains "settings", or the title is one of the six tab titles.
    static bool isSettingsWindow(const QString& identifier, const QString& title);
    // Raises window to the floating level when it is the settings window.
    static void handleWindowDidBecomeKey(QWindow* window);
};
