#pragma once

#include "Model/AppSettings.h"

#include <QKeyCombination>
#include <QString>
#include <QStringList>

#include <optional>

// The sentence that tells how to open the panel: the words before the key
// caps, the caps, the words after them, and the whole in words for screen
// readers.
struct ShortcutPhrasing {
    QString lead;
    QStringList caps;
    QString trail;
    QString spoken;
    bool operator==(const ShortcutPhrasing&) const = default;

    static ShortcutPhrasing make(
        AppSettings::ActivationMode mode, AppSettings::DoubleTapModifier modifier, std::optional<QKeyCombination> shortcut);
    // The text on the cap of a key (no modifiers).
    static QString keyLabel(QKeyCombination combination);

    static inline const QString second = QStringLiteral("then click an item to paste it.");
};
