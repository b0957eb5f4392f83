/*
 * Turns an existing path into a file URL and asks the file-manager service on the session bus to
 * show it. Without a normal reply, the desktop's default handler opens the folder, or for a file
 * the folder that holds it.
 */
#include "Platform/Shell/FileManagerReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileManagerReveal {

namespace {
bool showItemsOverDBus(const QUrl& url)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList{url.toString()} << QString();
    // Blocks the caller for up to 3000 ms; an error reply or a timeout gives false, and reveal()
    // falls back.
    return bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage;
}
} // namespace

bool reveal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (showItemsOverDBus(url))
        return true;
    return QDesktopServices::openUrl(info.isDir() ? url : QUrl::fromLocalFile(info.absolutePath()));
}

} // namespace FileManagerReveal
