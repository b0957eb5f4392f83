#include "Platform/Shell/Symbols.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>

namespace {

// Symbol name to the freedesktop icon name that draws the same thing.
const QHash<QString, QString>& themeNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("xmark"), QStringLiteral("window-close-symbolic")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("edit-clear-symbolic")},
        {QStringLiteral("trash"), QStringLiteral("user-trash-symbolic")},
        {QStringLiteral("trash.fill"), QStringLiteral("user-trash-full-symbolic")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find-symbolic")},
        {QStringLiteral("gearshape"), QStringLiteral("emblem-system-symbolic")},
        {QStringLiteral("link"), QStringLiteral("insert-link-symbolic")},
        {QStringLiteral("doc"), QStringLiteral("text-x-generic-symbolic")},
        {QStringLiteral("music.note"), QStringLiteral("audio-x-generic-symbolic")},
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start-symbolic")},
        {QStringLiteral("keyboard"), QStringLiteral("input-keyboard-symbolic")},
        {QStringLiteral("power"), QStringLiteral("system-shutdown-symbolic")},
        {QStringLiteral("clock"), QStringLiteral("document-open-recent-symbolic")},
    };
    return names;
}

QString drawingPath(const QString& name)
{
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

QIcon findIcon(const QString& name)
{
    const QString theme = themeNames().value(name);
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme);
    if (!QFile::exists(drawingPath(name)))
        return {};
    return QIcon(drawingPath(name));
}

} // namespace

namespace Symbols {

bool isKnown(const QString& name)
{
    return QFile::exists(drawingPath(name));
}

QIcon icon(const QString& name)
{
    // Made once per name and icon theme: making one looks the theme and the
    // drawing up and loads an icon engine, which a paint meeting a new size or
    // colour of a symbol should not wait for. Holds one icon per name the
    // views use (main thread only, as icons are). Never destroyed: an icon
    // must not outlive the application and its icon engines.
    static QHash<QString, QIcon>& made = *new QHash<QString, QIcon>;
    const QString key = QIcon::themeName() + u'/' + name;
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    return *made.insert(key, findIcon(name));
}

QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio)
{
    // Whole numbers in the key: formatting a floating-point number costs more than the look-up.
    const QString key = QStringLiteral("symbol:") + name + u':' + QString::number(size) + u':'
        + QString::number(color.rgba(), 16) + u':' + QString::number(qRound(devicePixelRatio * 1000)) + u':'
        + QIcon::themeName();
    QPixmap found;
    if (QPixmapCache::find(key, &found))
        return found;
    const QIcon source = icon(name);
    if (source.isNull())
        return {};
    // Asked for at the given ratio: the plain overload would use the
    // application's and return a pixmap that many times too large.
    QPixmap tinted = source.pixmap(QSize(size, size), devicePixelRatio);
    tinted.setDevicePixelRatio(devicePixelRatio);
    // Keep the shape, take the colour.
    QPainter painter(&tinted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), tinted.deviceIndependentSize().toSize()), color);
    painter.end();
    QPixmapCache::insert(key, tinted);
    return tinted;
}

} // namespace Symbols
