#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The desktop's own keyboard-shortcut settings, for the Shortcuts tab's
// link: the settings program of the running desktop, when it is installed.
class KeyboardSettingsLink {
public:
    struct Command {
        QString program;
        QStringList arguments;
        friend bool operator==(const Command&, const Command&) = default;
    };

    // The command for a desktop named in XDG_CURRENT_DESKTOP (a
    // colon-separated list); nothing for a desktop we do not know.
    static std::optional<Command> commandFor(const QString& currentDesktop);
    // The command for this session when its program is installed.
    static std::optional<Command> forThisSession();
    static bool launch(const Command& command);
};
