#pragma once

#include "Platform/Shell/SoftwareUpdater.h"

#include <QString>
#include <QUrl>

// The message that answers "Check for Updates...".
struct UpdateOutcomeMessage {
    QString title;
    QString text;
    // The release page to offer ("Open Release Page"); empty for none.
    QUrl releasePage;

    static inline const QString openReleasePageButton = QStringLiteral("Open Release Page");

    static UpdateOutcomeMessage make(const SoftwareUpdater::CheckOutcome& outcome);
};
