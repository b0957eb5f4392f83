#pragma once

#include "Model/StoreRecovery.h"

#include <QString>
#include <QStringList>

#include <functional>

// The warning shown at start when the history store did not open normally.
struct StoreRecoveryAlert {
    QString messageText;
    QString informativeText;
    // In order; the reveal button comes first when files were kept.
    QStringList buttons;

    static inline const QString revealButton = QStringLiteral("Show in File Manager");
    static inline const QString okButton = QStringLiteral("OK");

    static StoreRecoveryAlert make(const StoreRecovery& recovery);

    // Shows the alert through present (returns the chosen button's index) and
    // reveals the kept folder when the reveal button was chosen.
    using Presenter = std::function<int(const StoreRecoveryAlert& alert)>;
    using Reveal = std::function<void(const QString& folder)>;
    static void show(const StoreRecovery& recovery, const Presenter& present, const Reveal& reveal);
};
