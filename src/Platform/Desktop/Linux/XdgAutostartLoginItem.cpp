/*
 * Registers the program to start at login by writing, inspecting and deleting one desktop file.
 * That file is the only record: status() reads it on each call, so a change made by the desktop
 * shows without any notification. registerItem() writes the text from entryContents(), which puts
 * the binary's path through quotedExec(), and unregisterItem() removes the file.
 */
#include "Platform/Desktop/Linux/XdgAutostartLoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
void describe(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The desktop marks an entry the user switched off with Hidden=true (or,
// on some desktops, X-GNOME-Autostart-enabled=false).
bool isSwitchedOff(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line == QStringLiteral("Hidden=true") || line == QStringLiteral("X-GNOME-Autostart-enabled=false"))
            return true;
    }
    return false;
}
} // namespace

// applicationFilePath() needs the application object, so that must exist before this constructor
// runs.
XdgAutostartLoginItem::XdgAutostartLoginItem()
    : XdgAutostartLoginItem(defaultEntryPath(), QCoreApplication::applicationFilePath())
{
}

XdgAutostartLoginItem::XdgAutostartLoginItem(QString entryPath, QString executablePath)
    : entryPath_(std::move(entryPath))
    , executablePath_(std::move(executablePath))
{
}

QString XdgAutostartLoginItem::defaultEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/stovary.desktop");
}

bool XdgAutostartLoginItem::executableExists() const
{
    const QFileInfo info(executablePath_);
    return !executablePath_.isEmpty() && info.isFile() && info.isExecutable();
}

LoginItem::Status XdgAutostartLoginItem::status() const
{
    // An active entry counts as enabled without a look at the binary. For an absent or
    // switched-off one the binary decides: notRegistered if it can be run, notFound if not.
    if (QFileInfo(entryPath_).isFile() && !isSwitchedOff(entryPath_))
        return Status::enabled;
    return executableExists() ? Status::notRegistered : Status::notFound;
}

QString XdgAutostartLoginItem::quotedExec(const QString& executable)
{
    // Inside double quotes the Exec key needs a backslash before ", `, $
    // and \; a literal % is written %%.
    QString quoted = QStringLiteral("\"");
    // Escaping happens in two layers. /opt/a$b first becomes /opt/a\$b, and the final replace
    // makes it /opt/a\\$b; a backslash in the path ends up as four. A path ending in 100% ends in
    // 100%%.
    for (const QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // The desktop file's own escaping turns each backslash into two.
    return quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) + QLatin1Char('"');
}

QByteArray XdgAutostartLoginItem::entryContents(const QString& executable)
{
    // The path goes in with a single arg() call, which does not scan the inserted text again. A
    // second arg() could take a %1 inside the path for its own place marker.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Stovary\n"
                                        "Comment=Clipboard history\n"
                                        "Exec=%1\n"
                                        "Icon=stovary\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(quotedExec(executable));
    return text.toUtf8();
}

bool XdgAutostartLoginItem::registerItem(QString* error)
{
    if (!executableExists()) {
        describe(error, QStringLiteral("the program file %1 was not found").arg(executablePath_));
        return false;
    }
    const QString folder = QFileInfo(entryPath_).absolutePath();
    // mkpath() creates missing parents too and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        describe(error, QStringLiteral("cannot create the folder %1").arg(folder));
        return false;
    }
    // The text goes to a temporary file that replaces the entry only at commit(), so a failure
    // leaves the old entry intact. Replacing it whole also drops a Hidden=true line, which turns a
    // switched-off entry on again.
    QSaveFile file(entryPath_);
    if (!file.open(QIODevice::WriteOnly)) {
        describe(error, file.errorString());
        return false;
    }
    // The result needs no check here, because commit() fails after a write error.
    file.write(entryContents(executablePath_));
    if (!file.commit()) {
        describe(error, file.errorString());
        return false;
    }
    return true;
}

bool XdgAutostartLoginItem::unregisterItem(QString* error)
{
    QFile file(entryPath_);
    // An entry that is already gone counts as success, so a second call also returns true.
    if (!file.exists() || file.remove())
        return true;
    describe(error, file.errorString());
    return false;
}
