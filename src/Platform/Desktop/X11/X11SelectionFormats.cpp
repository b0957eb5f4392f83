#include "Platform/Desktop/X11/X11SelectionFormats.h"

#include <QSet>

namespace {

const QString plainText = QStringLiteral("text/plain");

// Targets that describe the selection, or name X objects rather than hold
// data a program could be given again.
bool isBookkeeping(const QString& target)
{
    static const QSet<QString> names{QStringLiteral("TARGETS"), QStringLiteral("TIMESTAMP"), QStringLiteral("MULTIPLE"),
        QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"), QStringLiteral("INSERT_SELECTION"),
        QStringLiteral("INSERT_PROPERTY"), QStringLiteral("PIXMAP"), QStringLiteral("BITMAP"), QStringLiteral("DRAWABLE"),
        QStringLiteral("WINDOW"), QStringLiteral("COLORMAP")};
    return names.contains(target);
}

// The X text targets, all offered as "text/plain"; the first of these the
// owner has is read.
const QStringList& textTargets()
{
    static const QStringList targets{
        QStringLiteral("UTF8_STRING"), plainText, QStringLiteral("STRING"), QStringLiteral("TEXT")};
    return targets;
}

bool isTextTarget(const QString& target)
{
    return textTargets().contains(target);
}

QString textTargetOf(const QStringList& targets)
{
    for (const QString& target : textTargets()) {
        if (targets.contains(target))
            return target;
    }
    return {};
}

// What classification reads besides the text and an image.
bool isReadForCapture(const QString& target)
{
    static const QSet<QString> names{QStringLiteral("text/html"), QStringLiteral("text/uri-list"),
        QStringLiteral("x-special/gnome-copied-files"), QStringLiteral("application/x-color"),
        QStringLiteral("chromium/x-source-url"), QStringLiteral("text/x-moz-url-priv"), QStringLiteral("text/x-moz-url"),
        QStringLiteral("x-kde-passwordManagerHint")};
    return names.contains(target) || target.startsWith(QStringLiteral("text/plain;"));
}

// The image read for a capture: the first of the preferred forms, else the
// first image form on offer.
QString imageTargetOf(const QStringList& targets)
{
    static const QStringList preferred{QStringLiteral("image/png"), QStringLiteral("image/tiff"),
        QStringLiteral("image/jpeg"), QStringLiteral("image/webp"), QStringLiteral("image/heic"),
        QStringLiteral("image/gif")};
    for (const QString& type : preferred) {
        if (targets.contains(type))
            return type;
    }
    for (const QString& target : targets) {
        if (target.startsWith(QStringLiteral("image/")))
            return target;
    }
    return {};
}

} // namespace

QStringList X11SelectionFormats::targetsToRead(const QStringList& targets, Purpose purpose)
{
    const QString text = textTargetOf(targets);
    const QString image = purpose == Purpose::capture ? imageTargetOf(targets) : QString();
    QStringList read;
    for (const QString& target : targets) {
        if (isBookkeeping(target) || (isTextTarget(target) && target != text))
            continue;
        if (purpose == Purpose::everything || target == text || target == image || isReadForCapture(target))
            read.append(target);
    }
    return read;
}

std::unique_ptr<QMimeData> X11SelectionFormats::mimeData(
    const QStringList& targets, const QHash<QString, QByteArray>& data, Purpose purpose)
{
    auto mime = std::make_unique<QMimeData>();
    const QStringList read = targetsToRead(targets, purpose);
    const QString text = textTargetOf(targets);
    for (const QString& target : targets) {
        if (isBookkeeping(target) || (isTextTarget(target) && target != text))
            continue;
        const QString format = isTextTarget(target) ? plainText : target;
        const auto bytes = data.constFind(target);
        if (bytes == data.cend()) {
            // Not asked for: named only. Refused: left out.
            if (!read.contains(target))
                mime->setData(format, QByteArray());
            continue;
        }
        // STRING is Latin-1; every other text target is UTF-8 already.
        mime->setData(format, target == QStringLiteral("STRING") ? QString::fromLatin1(*bytes).toUtf8() : *bytes);
    }
    return mime;
}
