#pragma once

#include "Look/SharedLook.h"

#include <QHash>
#include <QPixmap>
#include <QString>

// The still of a page: "<resource>-light.png" or "<resource>-dark.png" in the
// resource folder's "onboarding" folder, by appearance, else "<resource>.png". Loaded once into
// cache (keyed by file name); a null pixmap when no file exists.
QPixmap onboardingPoster(const QString& resource, SharedLook::Appearance appearance, QHash<QString, QPixmap>& cache);

// The looping video of a page: "<resource>-light.webm" or "<resource>-dark.webm"
// in the same folder, by appearance, else "<resource>.webm"; empty when none exists.
QString onboardingVideoPath(const QString& resource, SharedLook::Appearance appearance);
