#include "Onboarding/OnboardingMedia.h"

#include "Platform/Core/Bundle.h"

#include <QFileInfo>

QPixmap onboardingPoster(const QString& resource, SharedLook::Appearance appearance, QHash<QString, QPixmap>& cache)
{
    const QString suffix = appearance == SharedLook::Appearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    for (const QString& name : {resource + suffix, resource}) {
        if (const auto cached = cache.constFind(name); cached != cache.cend())
            return *cached;
        const QString dir = Bundle::resourceDirectory();
        const QString path = dir + QStringLiteral("/onboarding/") + name + QStringLiteral(".png");
        if (dir.isEmpty() || !QFileInfo::exists(path))
            continue;
        QPixmap still(path);
        if (still.isNull())
            continue;
        cache.insert(name, still);
        return still;
    }
    return {};
}
