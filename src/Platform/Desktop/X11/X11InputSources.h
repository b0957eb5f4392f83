#pragma once

#include "Platform/Desktop/InputSources.h"

#include <QByteArray>

// InputSources from the X server: the XKB group count is the number of
// keyboard layouts, and a key combination is taken when a passive grab of it
// on the root window fails with BadAccess (another client holds it). Each
// question opens its own short connection, so the answers never disturb the
// application's own connection or grabs. No display: both unreadable.
class X11InputSources final : public InputSources {
public:
    // displayName empty: the DISPLAY of the environment.
    explicit X11InputSources(QByteArray displayName = {});

    std::optional<int> keyboardLayoutCount() const override;
    std::optional<bool> isKeyCombinationTaken(QKeyCombination combination) const override;

private:
    QByteArray displayName_;
};
