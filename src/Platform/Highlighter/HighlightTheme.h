#pragma once

#include "Platform/Highlighter/HighlightColorSet.h"

#include <QList>
#include <QString>

#include <optional>

// A colour theme of the syntax highlighter: its raw name (what the settings
// store), its display name, and a light and a dark colour set read from the
// highlighter's style sheets. The sheets are parsed once, on first use of a
// theme's colours, and shared by every thread.
class HighlightTheme {
public:
    // Every theme, in the highlighter's order.
    static const QList<HighlightTheme>& all();
    // The theme with this raw name (exact, case-sensitive), if there is one.
    static std::optional<HighlightTheme> named(const QString& rawName);

    const QString& rawName() const { return rawName_; }
    const QString& displayName() const { return rawName_; }
    HighlightColorSet lightColors() const;
    HighlightColorSet darkColors() const;
    HighlightColorSet colors(bool isDark) const { return isDark ? darkColors() : lightColors(); }
    // Whether the style sheets hold only one variant, used for both.
    bool hasSingleVariant() const { return lightSheet_ == darkSheet_; }

private:
    HighlightTheme(QString rawName, QString lightSheet, QString darkSheet);

    QString rawName_;
    QString lightSheet_; // style sheet path inside the highlighter resource
    QString darkSheet_;
};
