#include "Onboarding/OnboardingMedia.h"

#include "Platform/Core/Bundle.h"

#include <QFileInfo>
#include <QImage>
#include <QStringList>

namespace {

// The file names to try for a resource, the one of the appearance first.
QStringList namesFor(const QString& resource, SharedLook::Appearance appearance)
{
    const QString suffix = appearance == SharedLook::Appearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    return {resource + suffix, resource};
}

QString mediaPath(const QString& name, const QString& extension)
{
    const QString dir = Bundle::resourceDirectory();
    if (dir.isEmpty())
        return {};
    const QString path = dir + QStringLiteral("/onboarding/") + name + extension;
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace

QPixmap onboardingPoster(const QString& resource, SharedLook::Appearance appearance, QHash<QString, QPixmap>& cache)
{
    for (const QString& name : namesFor(resource, appearance)) {
        if (const auto cached = cache.constFind(name); cached != cache.cend())
            return *cached;
        const QString path = mediaPath(name, QStringLiteral(".png"));
        if (path.isEmpty())
            continue;
        // Read through an image: a pixmap loaded from a file also goes into
        // the process-wide pixmap cache, which would keep the stills (some
        // 7 MB) long after the window and its own cache are gone.
        const QPixmap still = QPixmap::fromImage(QImage(path));
        if (still.isNull())
            continue;
        cache.insert(name, still);
        return still;
    }
    return {};
}

QString onboardingVideoPath(const QString& resource, SharedLook::Appearance appearance)
{
    for (const QString& name : namesFor(resource, appearance)) {
        if (const QString path = mediaPath(name, QStringLiteral(".webm")); !path.isEmpty())
            return path;
    }
    return {};
}
