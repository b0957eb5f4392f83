#pragma once

#include "Panel/State/PanelWindowStatus.h"

#include <QObject>

// A panel window whose locks and visibility the test sets by hand.
class FakePanelWindow final : public QObject, public PanelWindowStatus {
    Q_OBJECT
public:
    bool isLockedInTabMode() const override { return lockedInTabMode; }
    bool isLockedInCompact() const override { return lockedInCompact; }
    bool isPanelOnScreen() const override { return onScreen; }

    bool lockedInTabMode = false;
    bool lockedInCompact = false;
    bool onScreen = false;
};
