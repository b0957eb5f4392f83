#pragma once

#include "Model/AppSettings.h"

#include <QString>

// The footer under the Shortcuts tab's activation rows: a hint, and while
// the paste permission is missing the "Allow" button under it.
struct ShortcutsFooter {
    QString text;
    bool offersAllow = false;

    static ShortcutsFooter make(bool canPostEvents, AppSettings::ActivationMode mode);
    friend bool operator==(const ShortcutsFooter&, const ShortcutsFooter&) = default;
};
