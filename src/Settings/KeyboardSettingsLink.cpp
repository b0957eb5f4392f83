/*
 * Maps the running desktop to its shortcut settings program and starts it. commandFor is a pure
 * lookup, while forThisSession and launch also check that the program can be found.
 */
#include "Settings/KeyboardSettingsLink.h"

#include <QProcess>
#include <QStandardPaths>

std::optional<KeyboardSettingsLink::Command> KeyboardSettingsLink::commandFor(const QString& currentDesktop)
{
    // The first known entry wins, whatever its case: "ubuntu:GNOME" skips "ubuntu" and matches
    // GNOME.
    for (const QString& desktop : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString name = desktop.trimmed().toUpper();
        if (name == u"GNOME" || name == u"UNITY" || name == u"BUDGIE")
            return Command{QStringLiteral("gnome-control-center"), {QStringLiteral("keyboard")}};
        if (name == u"KDE")
            return Command{QStringLiteral("systemsettings"), {QStringLiteral("kcm_keys")}};
        if (name == u"XFCE")
            return Command{QStringLiteral("xfce4-keyboard-settings"), {}};
        if (name == u"X-CINNAMON" || name == u"CINNAMON")
            return Command{QStringLiteral("cinnamon-settings"), {QStringLiteral("keyboard")}};
        if (name == u"MATE")
            return Command{QStringLiteral("mate-keybinding-properties"), {}};
        if (name == u"LXQT")
            return Command{QStringLiteral("lxqt-config-globalkeyshortcuts"), {}};
    }
    return std::nullopt;
}

std::optional<KeyboardSettingsLink::Command> KeyboardSettingsLink::forThisSession()
{
    // An unset variable reads as an empty string, which yields no entries and so no command.
    auto command = commandFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!command || QStandardPaths::findExecutable(command->program).isEmpty())
        return std::nullopt;
    return command;
}

bool KeyboardSettingsLink::launch(const Command& command)
{
    // Looked up again because the program may have been removed since the command was made.
    // Started detached, it keeps running after this application quits.
    const QString program = QStandardPaths::findExecutable(command.program);
    return !program.isEmpty() && QProcess::startDetached(program, command.arguments);
}
